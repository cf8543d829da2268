import type { ReactNode } from "react";
import { Navigate } from "react-router-dom";
import { isAdmin } from "@/app/adminAuth";

// Asks on every drawing, so an expired or cleared login is noticed at the next navigation.
export function RequireAdmin({ children }: { children: ReactNode }) {
  return isAdmin() ? <>{children}</> : <Navigate to="/login" replace />;
}
