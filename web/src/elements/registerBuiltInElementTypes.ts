import { buttonGroupElement } from "./buttonGroup/buttonGroupElement";
import { noteElement } from "./note/noteElement";
import { registerElementType } from "./registry";
import { selectElement } from "./select/selectElement";
import { standardsElement } from "./standards/standardsElement";
import { textElement } from "./text/textElement";
import { verificationConditionsElement } from "./verificationConditions/verificationConditionsElement";

// Runs once before the first render, so every page finds all kinds. The settings dialog lists
// the kinds in registration order.
export function registerBuiltInElementTypes(): void {
  registerElementType(textElement.type, textElement);
  registerElementType(selectElement.type, selectElement);
  registerElementType(noteElement.type, noteElement);
  registerElementType(buttonGroupElement.type, buttonGroupElement);
  registerElementType(standardsElement.type, standardsElement);
  registerElementType(verificationConditionsElement.type, verificationConditionsElement);
}
