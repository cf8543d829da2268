import { Outlet } from "react-router-dom";

// No header or menu here: every page draws its own.
export function LayoutShell() {
  return (
    <div className="flex h-screen flex-col bg-gray-50">
      <main className="flex-1 overflow-auto">
        <Outlet />
      </main>
    </div>
  );
}
