import type { ButtonStyle } from "../types";

const BASE =
  "inline-flex items-center gap-1 rounded-md border px-3 py-1.5 text-sm font-medium transition-all duration-200 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2";

const LOOKS: Record<ButtonStyle, string> = {
  default: "border-primary bg-primary text-primary-foreground shadow-sm",
  outline: "border-input bg-background text-foreground hover:border-primary/50 hover:bg-primary/5",
  ghost: "border-transparent bg-transparent hover:bg-accent hover:text-accent-foreground",
};

// The "default" look is already the selected fill, so the pressed button also carries a ring (and
// a check mark in the live field) to be told apart in every style.
const SELECTED =
  "border-primary bg-primary text-primary-foreground shadow-sm ring-2 ring-primary ring-offset-2";

export function buttonLook(style: ButtonStyle | undefined, selected = false): string {
  return `${BASE} ${selected ? SELECTED : (LOOKS[style ?? "default"] ?? LOOKS.default)}`;
}
