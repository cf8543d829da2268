// The template workbook editor: drawn here once its page is built.
export function TemplateEditorPage() {
  return null;
}
