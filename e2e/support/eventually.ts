/** Retries an API read until it holds (the page sends its writes in the background). */
export async function eventually<T>(
  read: () => Promise<T>,
  holds: (value: T) => boolean,
): Promise<T> {
  let last: T | undefined;
  for (let i = 0; i < 50; i += 1) {
    last = await read();
    if (holds(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the server never showed the change: ${JSON.stringify(last)}`);
}
