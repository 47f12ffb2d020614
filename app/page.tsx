/** The public start page. The signed-in app and the marketing site grow around it. */
export default function HomePage() {
  return (
    <main style={{ maxWidth: 640, margin: "15vh auto", padding: 24 }}>
      <h1>콩지</h1>
      <p>둘이 쓰는 가계부</p>
    </main>
  );
}
