/** 2n lowercase hexadecimal digits from n cryptographically random bytes. */
export function randomHex(bytes: number): string {
  const data = crypto.getRandomValues(new Uint8Array(bytes));
  return Array.from(data, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

export interface NoncePair {
  /** Kept by the page and sent to the authentication service. */
  raw: string;
  /** Sent to Google, which puts it into the ID token. */
  hashed: string;
}

/** A fresh nonce: 32 random bytes as hex, and the hex SHA-256 of that text. */
export async function makeNonce(): Promise<NoncePair> {
  const raw = randomHex(32);
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(raw));
  const hashed = Array.from(new Uint8Array(digest), (byte) =>
    byte.toString(16).padStart(2, "0"),
  ).join("");
  return { raw, hashed };
}
