import { buildDisplayContext } from "./displayContextValue";

describe("buildDisplayContext", () => {
  it("uses household names, initials by whole characters, and defaults", () => {
    expect(
      buildDisplayContext({
        currency: "USD",
        myName: "jun",
        partnerName: "sora",
        korean: false,
        meText: "Me",
      }),
    ).toEqual({
      currency: "USD",
      meName: "jun",
      meInitial: "J",
      partnerName: "sora",
      partnerInitial: "S",
    });
    expect(
      buildDisplayContext({ myName: "준", partnerName: "𝒮ora", korean: true, meText: "나" }),
    ).toMatchObject({
      currency: "KRW",
      meInitial: "나",
      partnerInitial: "𝒮",
    });
    expect(
      buildDisplayContext({ myName: "", partnerName: null, korean: false, meText: "Me" }),
    ).toEqual({
      currency: "KRW",
      meName: "Me",
      meInitial: "Me",
      partnerName: null,
      partnerInitial: null,
    });
    expect(
      buildDisplayContext({ partnerName: "", korean: true, meText: "나" }).partnerInitial,
    ).toBe("");
  });
});
