import { ENTRY_REDIRECT_SCRIPT } from "@/web/ui/frame/entryRedirect";

/**
 * The public start page. In the desktop application, or for a browser that holds
 * a stored session, the inline script at the top of the content moves on to "/app"
 * before the page is interactive.
 */
export default function HomePage() {
  return (
    <main style={{ maxWidth: 640, margin: "15vh auto", padding: 24 }}>
      {/* biome-ignore lint/security/noDangerouslySetInnerHtml: a fixed script of ours that must run before the page is interactive */}
      <script dangerouslySetInnerHTML={{ __html: ENTRY_REDIRECT_SCRIPT }} />
      <h1>콩지</h1>
      <p>둘이 쓰는 가계부</p>
    </main>
  );
}
