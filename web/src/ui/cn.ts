import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

// Joins class arguments; of two utilities that set the same property the later one wins,
// which lets every caller override a single look of a kit widget.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
