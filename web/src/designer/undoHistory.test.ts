import { canRedo, canUndo, recordState, redoState, startHistory, undoState } from "./undoHistory";
import type { UndoHistory } from "./undoHistory";

type Step = `set ${string}` | "undo" | "redo";

function run(steps: Step[]): UndoHistory<string> {
  return steps.reduce((history, step) => {
    if (step === "undo") return undoState(history);
    if (step === "redo") return redoState(history);
    return recordState(history, step.slice(4));
  }, startHistory("start"));
}

describe("undo history", () => {
  it.each<[Step[], string, boolean, boolean]>([
    [[], "start", false, false],
    [["set a", "set b"], "b", true, false],
    [["set a", "set b", "undo"], "a", true, true],
    [["set a", "set b", "undo", "undo"], "start", false, true],
    [["set a", "undo", "undo", "undo"], "start", false, true],
    [["set a", "set b", "undo", "undo", "redo"], "a", true, true],
    [["set a", "set b", "undo", "redo", "redo"], "b", true, false],
    [["set a", "set b", "undo", "set c"], "c", true, false],
    [["set a", "set b", "undo", "set c", "undo", "undo"], "start", false, true],
    [["set a", "set b", "undo", "set c", "redo"], "c", true, false],
  ])("%j leaves %s (undo %s, redo %s)", (steps, present, undo, redo) => {
    const history = run(steps);
    expect([history.present, canUndo(history), canRedo(history)]).toEqual([present, undo, redo]);
  });
});
