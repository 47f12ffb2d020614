import { render, screen } from "@testing-library/react";
import { DemoSession } from "@/web/data/demo/DemoSession";
import type { DemoSwitches } from "@/web/data/demo/switches";
import { AuthGuard } from "./AuthGuard";

let switches: DemoSwitches;
vi.mock("@/web/data/demo/switches", async (importActual) => ({
  ...(await importActual<typeof import("@/web/data/demo/switches")>()),
  pageSwitches: () => switches,
}));

describe("DemoSession", () => {
  it.each<[string, DemoSwitches]>([
    ["the plain sample", { currency: null, english: false, forced: null }],
    ["every read forced to fail", { currency: null, english: false, forced: "error" }],
    ["every read forced to load", { currency: null, english: false, forced: "loading" }],
    ["the English sample", { currency: null, english: true, forced: null }],
  ])("lets the signed-in screens show with %s", (_, given) => {
    switches = given;
    render(
      <DemoSession>
        <AuthGuard>
          <p>signed-in screen</p>
        </AuthGuard>
      </DemoSession>,
    );
    expect(screen.getByText("signed-in screen")).toBeTruthy();
  });
});
