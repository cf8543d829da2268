// The standards management page: drawn here once its page is built.
export function StandardsPage() {
  return null;
}
