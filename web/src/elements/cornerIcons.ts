import { cn } from "@/ui/cn";

// A live field's top-right corner holds its icons (the target-cells badge, the text field's
// autosave switch). A caption stops short of them; a field without caption starts below them.

export const CAPTION_BESIDE_ONE_ICON = "pr-5";
export const CAPTION_BESIDE_TWO_ICONS = "pr-10";

export function liveFieldFrame(caption: string | undefined): string {
  return cn("relative h-full w-full", !caption && "pt-5");
}
