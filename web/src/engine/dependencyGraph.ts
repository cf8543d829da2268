/** The cells a cell reads, by qualified name; none for a cell that cannot be looked up. */
export type PrecedentLookup = (name: string) => readonly string[] | undefined;

const NONE: readonly string[] = [];

/** One cell on the search path, with its precedents and how far they have been visited. */
class Frame {
  next = 0;
  reachesCycle = false;
  readonly precedents: readonly string[];

  constructor(
    readonly name: string,
    precedentsOf: PrecedentLookup,
  ) {
    this.precedents = precedentsOf(name) ?? NONE;
  }
}

export interface Ordering {
  order: string[];
  /** Cells met again while still on the search path, and the cells that met them. */
  cycleMembers: Set<string>;
}

const ON_PATH = 1;
const FINISHED = 2;

/**
 * Orders the given cells so that each comes after those of its precedents that are among
 * them. An explicit stack keeps long chains of references from overflowing the call stack.
 */
export function orderByPrecedents(names: Set<string>, precedentsOf: PrecedentLookup): Ordering {
  const state = new Map<string, typeof ON_PATH | typeof FINISHED>();
  const order: string[] = [];
  const cycleMembers = new Set<string>();
  const stack: Frame[] = [];
  for (const start of names) {
    if (state.has(start)) continue;
    state.set(start, ON_PATH);
    stack.push(new Frame(start, precedentsOf));
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      if (frame.next === frame.precedents.length) {
        stack.pop();
        state.set(frame.name, FINISHED);
        order.push(frame.name);
        continue;
      }
      const precedent = frame.precedents[frame.next++];
      const seen = state.get(precedent);
      if (seen === FINISHED || !names.has(precedent)) continue;
      if (seen === ON_PATH) {
        cycleMembers.add(precedent);
        cycleMembers.add(frame.name);
        continue;
      }
      state.set(precedent, ON_PATH);
      stack.push(new Frame(precedent, precedentsOf));
    }
  }
  return { order, cycleMembers };
}

/**
 * Answers whether a cell lies on a circular reference or reads one, directly or not.
 * Answers are remembered, so asking for every cell of one recalculation stays linear in
 * the size of the graph instead of searching it again from each cell.
 */
export class CycleFinder {
  /** true or false once answered; null while the cell is on the search path. */
  private readonly answers = new Map<string, boolean | null>();

  constructor(private readonly precedentsOf: PrecedentLookup) {}

  reachesCycle(start: string): boolean {
    const known = this.answers.get(start);
    if (typeof known === "boolean") return known;
    const stack = [this.enter(start)];
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      if (frame.reachesCycle || frame.next === frame.precedents.length) {
        stack.pop();
        this.answers.set(frame.name, frame.reachesCycle);
        if (frame.reachesCycle && stack.length > 0) stack[stack.length - 1].reachesCycle = true;
        continue;
      }
      const precedent = frame.precedents[frame.next++];
      const answer = this.answers.get(precedent);
      if (answer === undefined) stack.push(this.enter(precedent));
      else if (answer !== false) frame.reachesCycle = true;
    }
    return this.answers.get(start) === true;
  }

  private enter(name: string): Frame {
    this.answers.set(name, null);
    return new Frame(name, this.precedentsOf);
  }
}
