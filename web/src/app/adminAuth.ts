// The page's own view of the administrator login, kept under this local-storage key.
export const ADMIN_AUTH_KEY = "admin_auth";

// Forgets the login, for example after the backend has refused a request with 403.
export function clearAdminAuth(): void {
  localStorage.removeItem(ADMIN_AUTH_KEY);
}
