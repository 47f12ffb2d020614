import { render, screen } from "@testing-library/react";
import { AuthGuard } from "@/web/ui/frame/AuthGuard";
import { DemoSession } from "./DemoSession";
import type { DemoSwitches } from "./switches";

let switches: DemoSwitches;
vi.mock("./switches", async (importActual) => ({
  ...(await importActual<typeof import("./switches")>()),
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
