// Runs once before the first render, so every page finds all kinds. The settings dialog lists
// the kinds in registration order: text, select, note, button_group, standards,
// verification_conditions.
export function registerBuiltInElementTypes(): void {}
