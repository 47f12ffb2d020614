import { createContext, type ReactNode } from "react";

/**
 * The frame's header controls for a screen that draws its own header (the
 * narrow home): the filled notification bell and the signed-in member's
 * initial as the settings link. Handed down as elements so that such a screen,
 * loaded on demand, does not import the controls' code a second time.
 */
export interface FrameControlsValue {
  bell: ReactNode;
  initials: ReactNode;
}

export const FrameControls = createContext<FrameControlsValue | null>(null);
