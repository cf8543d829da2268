/** A cell as the dirty set sees it: the flag is owned by the set that holds the cell. */
export interface DirtyNode {
  readonly qualifiedName: string;
  isMarkedDirty: boolean;
}

/**
 * The qualified names to recompute, in the order they were marked, held by cell where there is
 * one and by name where there is not (a name marked before its cell exists, a cell of a replaced
 * sheet). A flag on the cell answers the membership test that marking asks for every cell an
 * edit reaches, and the recalculation takes the cells without looking their names up again.
 */
export class DirtyCells<C extends DirtyNode> {
  private entries: (C | string)[] = [];
  /** The entries held by name. */
  private readonly byName = new Set<string>();

  get size(): number {
    return this.entries.length;
  }

  /** Adds the cell unless it is there, by cell or by name; true when it was added. */
  addCell(cell: C): boolean {
    if (cell.isMarkedDirty || (this.byName.size > 0 && this.byName.has(cell.qualifiedName))) {
      return false;
    }
    cell.isMarkedDirty = true;
    this.entries.push(cell);
    return true;
  }

  /** Adds a name that has no cell; true when it was added. */
  addName(name: string): boolean {
    if (this.byName.has(name)) return false;
    this.byName.add(name);
    this.entries.push(name);
    return true;
  }

  /** The cells that leave the workbook stay dirty by name, in their place. */
  holdByName(leaves: (cell: C) => boolean): void {
    this.entries = this.entries.map((entry) => {
      if (typeof entry === "string" || !leaves(entry)) return entry;
      entry.isMarkedDirty = false;
      this.byName.add(entry.qualifiedName);
      return entry.qualifiedName;
    });
  }

  /** Empties the set and returns what it held, in marking order. */
  take(): (C | string)[] {
    const taken = this.entries;
    for (const entry of taken) if (typeof entry !== "string") entry.isMarkedDirty = false;
    this.entries = [];
    // Clearing a set makes new storage even when it is empty, and it almost always is.
    if (this.byName.size > 0) this.byName.clear();
    return taken;
  }

  names(): Set<string> {
    return new Set(
      this.entries.map((entry) => (typeof entry === "string" ? entry : entry.qualifiedName)),
    );
  }
}

/**
 * A first-in first-out list of names that keeps its storage between uses: marking queues
 * thousands of names on every edit, and emptying an array would drop its storage each time.
 */
export class NameQueue {
  private readonly names: string[] = [];
  private start = 0;
  private end = 0;

  push(name: string): void {
    this.names[this.end++] = name;
  }

  /** The next name; none once the queue is empty, which then starts over. */
  take(): string | undefined {
    if (this.start < this.end) return this.names[this.start++];
    this.start = this.end = 0;
    return undefined;
  }
}
