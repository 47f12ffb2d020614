import { isPrivateAnswer } from "./routes";

describe("answers the worker leaves to the network", () => {
  it.each([
    ["https://ledger.example/api/v2/entries?month=2026-12", true],
    ["https://ledger.example/api/v2", true],
    ["https://api.example.com/auth/v1/token?grant_type=refresh_token", true],
    ["https://ledger.example/auth/v1/user", true],
    ["https://ledger.example/app", false],
    ["https://ledger.example/auth/callback", false],
    ["https://ledger.example/api/v20", false],
    ["https://ledger.example/app/api/v2/x", false],
    ["https://ledger.example/_next/static/chunks/a.js?x=/api/v2/", false],
  ])("%s → %s", (address, private_) => {
    expect(isPrivateAnswer(new URL(address))).toBe(private_);
  });
});
