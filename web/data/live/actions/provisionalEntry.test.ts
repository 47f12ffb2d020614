import { newClientId } from "./provisionalEntry";

describe("newClientId", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("is a random UUID where the platform offers one", () => {
    expect(newClientId()).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(newClientId()).not.toBe(newClientId());
  });

  it("is the time in hexadecimal, a hyphen and random hex digits elsewhere", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(0x19a2b3c4d5e);
    vi.stubGlobal("crypto", {});

    const id = newClientId();
    expect(id).toMatch(/^19a2b3c4d5e-[0-9a-f]{16}$/);
    expect(newClientId()).not.toBe(id);
  });
});
