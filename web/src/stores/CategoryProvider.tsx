import type { ReactNode } from "react";

// Placeholder until the store lands: renders its children unchanged.
export function CategoryProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
