// One wording for a kind the registry does not hold, wherever a caller meets one.
export function reportMissingElementType(type: string): void {
  console.error(`Element definition for ${type} not found`);
}
