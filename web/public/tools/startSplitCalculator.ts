import { startCalculator } from "./calculatorIsland";
import { splitView } from "./splitShare";

/** The split calculator page's script. */
const root = document.querySelector<HTMLElement>('[data-calculator="split"]');
if (root) startCalculator(root, splitView);
