import { appCallbackUrl } from "./handOff";

describe("appCallbackUrl", () => {
  it.each([
    ["#id_token=a.b.c&state=s1&scope=openid", "id_token=a.b.c&state=s1"],
    [
      "#error=access_denied&error_description=User+said+no&state=s1",
      "state=s1&error=access_denied&error_description=User+said+no",
    ],
    ["#state=s1&id_token=", "state=s1&error=missing_token"],
    ["", "error=missing_token"],
  ])("%s → ?%s", (fragment, query) => {
    expect(appCallbackUrl(fragment)).toBe(`bilvaro://auth/callback?${query}`);
  });
});
