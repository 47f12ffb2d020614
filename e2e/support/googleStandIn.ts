/**
 * A stand-in for Google's OAuth authorization endpoint and signing keys, so
 * browser tests can run the whole Google sign-in without reaching Google. Its
 * authorization endpoint answers at once, as if the person had picked an
 * account: it sends the browser back to `redirect_uri` with an ID token in the
 * fragment, signed with a key made for this run and published as its JWKS.
 * The token carries Google's issuer, so the server checks it exactly as it
 * checks Google's.
 */
import { createSign, generateKeyPairSync, randomUUID } from "node:crypto";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";

export interface StandInAccount {
  email: string;
  name: string;
  /** Google's stable user id. */
  sub: string;
}

export interface GoogleStandIn {
  url: string;
  authorizeUrl: string;
  jwksUrl: string;
  /** The account the next authorization picks; null makes the person refuse. */
  nextAnswer(account: StandInAccount | null): void;
  /** Authorization requests received, for checks of the client's parameters. */
  requests: URLSearchParams[];
  close(): Promise<void>;
}

const GOOGLE_ISSUER = "https://accounts.google.com";

const base64url = (data: Buffer | string) => Buffer.from(data).toString("base64url");

export async function startGoogleStandIn(clientId: string, port = 0): Promise<GoogleStandIn> {
  const { privateKey, publicKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
  const kid = randomUUID();
  const jwk = { ...publicKey.export({ format: "jwk" }), kid, alg: "RS256", use: "sig" };
  let answer: StandInAccount | null = {
    email: "google.person@example.com",
    name: "구글 사람",
    sub: "100000000000000000001",
  };
  const requests: URLSearchParams[] = [];

  function idToken(account: StandInAccount, nonce: string): string {
    const now = Math.floor(Date.now() / 1000);
    const header = base64url(JSON.stringify({ alg: "RS256", kid, typ: "JWT" }));
    const claims = base64url(
      JSON.stringify({
        iss: GOOGLE_ISSUER,
        aud: clientId,
        azp: clientId,
        sub: account.sub,
        email: account.email,
        email_verified: true,
        name: account.name,
        nonce,
        iat: now,
        exp: now + 3600,
      }),
    );
    const signature = createSign("RSA-SHA256").update(`${header}.${claims}`).sign(privateKey);
    return `${header}.${claims}.${base64url(signature)}`;
  }

  const server: Server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://stand-in");
    if (url.pathname === "/jwks") {
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify({ keys: [jwk] }));
      return;
    }
    if (url.pathname !== "/authorize") {
      response.writeHead(404).end();
      return;
    }
    const query = url.searchParams;
    requests.push(query);
    const redirect = query.get("redirect_uri");
    const state = query.get("state") ?? "";
    if (
      !redirect ||
      query.get("client_id") !== clientId ||
      query.get("response_type") !== "id_token"
    ) {
      response.writeHead(400, { "Content-Type": "text/plain" }).end("invalid_request");
      return;
    }
    const fragment = new URLSearchParams(
      answer
        ? { id_token: idToken(answer, query.get("nonce") ?? ""), state }
        : { error: "access_denied", state },
    );
    response.writeHead(302, { Location: `${redirect}#${fragment}` }).end();
  });

  await new Promise<void>((resolve) => server.listen(port, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    url,
    authorizeUrl: `${url}/authorize`,
    jwksUrl: `${url}/jwks`,
    nextAnswer(account) {
      answer = account;
    },
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
