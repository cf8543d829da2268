// The protocol page: drawn here once its page is built.
export function ProtocolPage() {
  return null;
}
