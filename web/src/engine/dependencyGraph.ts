/** The cells a cell reads, by qualified name; none for a cell that cannot be looked up. */
export type PrecedentLookup = (name: string) => Iterable<string>;

interface Frame {
  name: string;
  precedents: Iterator<string>;
}

function frameOf(name: string, precedentsOf: PrecedentLookup): Frame {
  return { name, precedents: precedentsOf(name)[Symbol.iterator]() };
}

export interface Ordering {
  order: string[];
  /** Cells met again while still on the search path, and the cells that met them. */
  cycleMembers: Set<string>;
}

/**
 * Orders the given cells so that each comes after those of its precedents that are among
 * them. An explicit stack keeps long chains of references from overflowing the call stack.
 */
export function orderByPrecedents(names: Set<string>, precedentsOf: PrecedentLookup): Ordering {
  const finished = new Set<string>();
  const onPath = new Set<string>();
  const order: string[] = [];
  const cycleMembers = new Set<string>();
  for (const start of names) {
    if (finished.has(start)) continue;
    const stack = [frameOf(start, precedentsOf)];
    onPath.add(start);
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      const next = frame.precedents.next();
      if (next.done) {
        stack.pop();
        onPath.delete(frame.name);
        finished.add(frame.name);
        order.push(frame.name);
        continue;
      }
      const precedent = next.value;
      if (!names.has(precedent) || finished.has(precedent)) continue;
      if (onPath.has(precedent)) {
        cycleMembers.add(precedent);
        cycleMembers.add(frame.name);
        continue;
      }
      onPath.add(precedent);
      stack.push(frameOf(precedent, precedentsOf));
    }
  }
  return { order, cycleMembers };
}

interface CycleFrame extends Frame {
  reachesCycle: boolean;
}

/**
 * Answers whether a cell lies on a circular reference or reads one, directly or not.
 * Answers are remembered, so asking for every cell of one recalculation stays linear in
 * the size of the graph instead of searching it again from each cell.
 */
export class CycleFinder {
  private readonly answers = new Map<string, boolean>();

  constructor(private readonly precedentsOf: PrecedentLookup) {}

  reachesCycle(start: string): boolean {
    const known = this.answers.get(start);
    if (known !== undefined) return known;
    const onPath = new Set<string>([start]);
    const stack: CycleFrame[] = [{ ...frameOf(start, this.precedentsOf), reachesCycle: false }];
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      const next = frame.reachesCycle ? undefined : frame.precedents.next();
      if (!next || next.done) {
        stack.pop();
        onPath.delete(frame.name);
        this.answers.set(frame.name, frame.reachesCycle);
        if (frame.reachesCycle && stack.length > 0) stack[stack.length - 1].reachesCycle = true;
        continue;
      }
      const precedent = next.value;
      if (onPath.has(precedent)) {
        frame.reachesCycle = true;
      } else if (this.answers.has(precedent)) {
        frame.reachesCycle = this.answers.get(precedent)!;
      } else {
        onPath.add(precedent);
        stack.push({ ...frameOf(precedent, this.precedentsOf), reachesCycle: false });
      }
    }
    return this.answers.get(start)!;
  }
}
