// The interface editor: drawn here once its page is built.
export function InterfaceEditorPage() {
  return null;
}
