// The templates catalogue: drawn here once its page is built.
export function TemplatesPage() {
  return null;
}
