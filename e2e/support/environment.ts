/**
 * What e2e/run prepared: the server program, the built site, the ports the
 * site was built for, and the Google client id it carries.
 */
function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: start the browser tests with e2e/run`);
  return value;
}

export const e2e = {
  server: required("E2E_SERVER"),
  site: required("E2E_SITE"),
  port: Number(required("E2E_PORT")),
  googlePort: Number(required("E2E_GOOGLE_PORT")),
  googleClientId: required("E2E_GOOGLE_CLIENT_ID"),
  artifacts: required("E2E_ARTIFACTS"),
};
