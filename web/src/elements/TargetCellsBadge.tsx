import { Grid3x3 } from "lucide-react";
import { useState } from "react";
import { cn } from "@/ui/cn";
import type { TargetCell } from "./types";

interface TargetCellsBadgeProps {
  targetCells?: TargetCell[];
  /** Placement; by default the top-right corner of the nearest positioned container. */
  className?: string;
}

function cellAddress(cell: TargetCell): string {
  return `${cell.sheet}!${cell.cell}`;
}

// Shows which cells an element writes, so that an administrator can check a binding at a glance.
export function TargetCellsBadge({ targetCells, className }: TargetCellsBadgeProps) {
  const [hovered, setHovered] = useState(false);
  if (!targetCells?.length) return null;
  return (
    <span
      className={cn("absolute right-1 top-1 z-10 inline-flex", className)}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
    >
      <Grid3x3
        role="img"
        aria-label={`Целевые ячейки: ${targetCells.map(cellAddress).join(", ")}`}
        className="h-3 w-3 text-gray-500 opacity-60 hover:cursor-help hover:opacity-100"
      />
      {hovered && (
        <span
          role="tooltip"
          className="pointer-events-none absolute right-0 top-full z-50 mt-1 whitespace-nowrap rounded bg-gray-900 px-2 py-1 text-xs text-white shadow-lg"
        >
          <span className="block font-medium">Целевые ячейки:</span>
          {targetCells.map((cell, index) => (
            <span key={index} className="block font-mono">
              {cellAddress(cell)}
              {cell.displayName && <span className="text-gray-400"> ({cell.displayName})</span>}
            </span>
          ))}
        </span>
      )}
    </span>
  );
}
