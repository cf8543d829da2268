/**
 * A cell as the dependency searches see it. The searches run on every recalculation over
 * thousands of cells, so they keep their bookkeeping on the cells themselves, stamped with
 * the number of the search, instead of in maps keyed by name: that keeps them linear and
 * almost free of allocation.
 */
export interface GraphNode {
  readonly qualifiedName: string;
  /** The cells this one reads, resolved when its content was set. */
  readonly precedentNodes: readonly GraphNode[];
  /** Whether the cell reached a circular reference when it was last recomputed. */
  readonly reachedCycle: boolean;
  /** Stamps and states of the searches below; owned by this module. */
  orderStamp: number;
  orderState: number;
  cycleStamp: number;
  cycleState: number;
}

let lastStamp = 0;

function nextStamp(): number {
  return ++lastStamp;
}

const IN_SET = 1;
const ON_PATH = 2;
const FINISHED = 3;

export interface Ordering {
  order: GraphNode[];
  /** Whether a cell is one of those ordered. */
  includes: (node: GraphNode) => boolean;
  /** Cells met again while still on the search path, and the cells that met them. */
  cycleMembers: ReadonlySet<string>;
}

// Almost every ordering meets no cycle; they share one empty set.
const NO_MEMBERS: ReadonlySet<string> = new Set();

/**
 * Orders the given cells so that each comes after those of its precedents that are among
 * them, by a depth-first search. An explicit stack keeps long chains of references from
 * overflowing the call stack.
 */
export function orderByPrecedents(nodes: readonly GraphNode[]): Ordering {
  const stamp = nextStamp();
  for (const node of nodes) {
    node.orderStamp = stamp;
    node.orderState = IN_SET;
  }
  const order: GraphNode[] = [];
  let cycleMembers: Set<string> | null = null;
  const path: GraphNode[] = [];
  const visited: number[] = [];
  const enter = (node: GraphNode) => {
    node.orderState = ON_PATH;
    path.push(node);
    visited.push(0);
  };
  for (const start of nodes) {
    if (start.orderState !== IN_SET) continue;
    // A cell that reads nothing, such as an edited input, is finished as soon as it is met.
    if (start.precedentNodes.length === 0) {
      start.orderState = FINISHED;
      order.push(start);
      continue;
    }
    enter(start);
    while (path.length > 0) {
      const top = path.length - 1;
      const node = path[top];
      if (visited[top] === node.precedentNodes.length) {
        path.pop();
        visited.pop();
        node.orderState = FINISHED;
        order.push(node);
        continue;
      }
      const precedent = node.precedentNodes[visited[top]++];
      if (precedent.orderStamp !== stamp) continue;
      if (precedent.orderState === IN_SET) enter(precedent);
      else if (precedent.orderState === ON_PATH) {
        cycleMembers ??= new Set();
        cycleMembers.add(precedent.qualifiedName);
        cycleMembers.add(node.qualifiedName);
      }
    }
  }
  return {
    order,
    cycleMembers: cycleMembers ?? NO_MEMBERS,
    includes: (node) => node.orderStamp === stamp,
  };
}

/**
 * Whether a cell reads a cell that reached a circular reference, for cells recomputed in
 * order when none of them lies on one: then each precedent's answer is already final.
 */
export function readsCycle(node: GraphNode): boolean {
  for (const precedent of node.precedentNodes) if (precedent.reachedCycle) return true;
  return false;
}

const CLEAR = 1;
const REACHES_CYCLE = 2;

/**
 * Answers whether a cell lies on a circular reference or reads one, directly or not.
 * Answers are remembered for the life of the finder, so asking for every cell of one
 * recalculation stays linear instead of searching the graph again from each cell.
 *
 * Without `isRecomputed` it searches all precedents. A recalculation passes the cells it
 * recomputes: any other cell has not changed, nor has anything it reads, so its answer
 * from its own last recomputation still holds, and the search stops there. The cost of an
 * edit then follows the cells it affects, not the size of the workbook.
 */
export class CycleFinder {
  private readonly stamp = nextStamp();

  constructor(private readonly isRecomputed: (node: GraphNode) => boolean = () => true) {}
  // The search path, reused from one question to the next.
  private readonly path: GraphNode[] = [];
  private readonly visited: number[] = [];
  private readonly found: boolean[] = [];

  reachesCycle(start: GraphNode): boolean {
    if (start.cycleStamp === this.stamp && start.cycleState !== ON_PATH) {
      return start.cycleState === REACHES_CYCLE;
    }
    const { path, visited, found } = this;
    this.enter(start);
    while (path.length > 0) {
      const top = path.length - 1;
      const node = path[top];
      if (found[top] || visited[top] === node.precedentNodes.length) {
        node.cycleState = found[top] ? REACHES_CYCLE : CLEAR;
        path.pop();
        visited.pop();
        if (found.pop() && top > 0) found[top - 1] = true;
        continue;
      }
      const precedent = node.precedentNodes[visited[top]++];
      if (precedent.cycleStamp === this.stamp) found[top] = precedent.cycleState !== CLEAR;
      else if (!this.isRecomputed(precedent)) found[top] = precedent.reachedCycle;
      else this.enter(precedent);
    }
    return start.cycleState === REACHES_CYCLE;
  }

  private enter(node: GraphNode): void {
    node.cycleStamp = this.stamp;
    node.cycleState = ON_PATH;
    this.path.push(node);
    this.visited.push(0);
    this.found.push(false);
  }
}
