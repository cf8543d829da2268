// A button whose option has no caption yet is called by its place in the row.
export function numberedButtonName(index: number): string {
  return `Кнопка ${index + 1}`;
}
