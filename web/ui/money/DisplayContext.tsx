"use client";

import { createContext, useContext } from "react";
import { DEFAULT_DISPLAY_CONTEXT, type DisplayContextValue } from "./displayContextValue";

/** The display context; the app frame provides it from the household record. */
export const DisplayContext = createContext<DisplayContextValue>(DEFAULT_DISPLAY_CONTEXT);

export function useDisplayContext(): DisplayContextValue {
  return useContext(DisplayContext);
}
