import type { GridPoint } from "./tokenizer";

/**
 * A range a formula reads, linked once to the sheet it lies on instead of once in each of
 * its cells: ranges are where links multiply, one 10 x 10 range alone making a hundred.
 */
export interface RangeLink {
  readonly readerName: string;
  /** When the reader was linked, so that readers keep the order of their linking. */
  readonly stamp: number;
  readonly first: GridPoint;
  readonly last: GridPoint;
}

const NO_LINKS: readonly RangeLink[] = [];

/** The range links of one sheet, filed under every row they span, earliest first. */
export class RangeLinkIndex {
  private readonly byRow: Set<RangeLink>[] = [];

  add(link: RangeLink): void {
    for (let row = link.first.row; row <= link.last.row; row++) {
      (this.byRow[row] ??= new Set()).add(link);
    }
  }

  remove(link: RangeLink): void {
    for (let row = link.first.row; row <= link.last.row; row++) this.byRow[row]?.delete(link);
  }

  covering(row: number, col: number): readonly RangeLink[] {
    const inRow = this.byRow[row];
    if (!inRow || inRow.size === 0) return NO_LINKS;
    const found: RangeLink[] = [];
    for (const link of inRow) if (link.first.col <= col && col <= link.last.col) found.push(link);
    return found;
  }
}

/**
 * The names of the readers of a cell, from its single-reference readers and the range links
 * covering it, both in stamp order: as if every reader had been added to one set per cell.
 */
export function mergeByStamp(
  direct: ReadonlyMap<string, number>,
  ranges: readonly RangeLink[],
): Set<string> {
  const names = new Set<string>();
  let next = 0;
  for (const [name, stamp] of direct) {
    while (next < ranges.length && ranges[next].stamp < stamp) names.add(ranges[next++].readerName);
    names.add(name);
  }
  while (next < ranges.length) names.add(ranges[next++].readerName);
  return names;
}
