import type { GridContext } from "../gridContext";
import { endEditing } from "./endEditing";

export function cancelEdit(context: GridContext): void {
  if (context.store.getState().editing.active) endEditing(context, {});
}
