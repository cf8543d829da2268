import { buttonGroupElement } from "./buttonGroup/buttonGroupElement";
import { noteElement } from "./note/noteElement";
import { registerElementType } from "./registry";
import { selectElement } from "./select/selectElement";
import { textElement } from "./text/textElement";

const BUILT_IN_KINDS = [textElement, selectElement, noteElement, buttonGroupElement];

// Runs once before the first render, so every page finds all kinds. The settings dialog lists
// the kinds in registration order: text, select, note, button_group, standards,
// verification_conditions.
export function registerBuiltInElementTypes(): void {
  for (const definition of BUILT_IN_KINDS) registerElementType(definition.type, definition);
}
