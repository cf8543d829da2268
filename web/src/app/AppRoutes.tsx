import { Navigate, Route, Routes } from "react-router-dom";
import { LayoutShell } from "@/app/LayoutShell";
import { LoginPage } from "@/app/LoginPage";
import { RequireAdmin } from "@/app/RequireAdmin";
import { TemplatesPage } from "@/catalogue/TemplatesPage";
import { InterfaceEditorPage } from "@/designer/InterfaceEditorPage";
import { ProtocolArchivePage } from "@/protocol/archive/ProtocolArchivePage";
import { ProtocolPage } from "@/protocol/ProtocolPage";
import { StandardsManagementPage } from "@/standards/StandardsManagementPage";
import { GroupProvider } from "@/stores/GroupProvider";
import { TemplateEditorPage } from "@/workbook/TemplateEditorPage";

// Paths match regardless of letter case and a trailing slash; an unknown path draws nothing.
export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<LoginPage />} />
      <Route path="/" element={<LayoutShell />}>
        <Route index element={<Navigate to="/templates" replace />} />
        <Route
          path="templates"
          element={
            <GroupProvider>
              <TemplatesPage />
            </GroupProvider>
          }
        />
        <Route
          path="templates/:templateId/edit"
          element={
            <RequireAdmin>
              <TemplateEditorPage />
            </RequireAdmin>
          }
        />
        <Route
          path="templates/:templateId/elements"
          element={
            <RequireAdmin>
              <InterfaceEditorPage />
            </RequireAdmin>
          }
        />
        <Route path="templates/:templateId/protocols" element={<ProtocolPage />} />
        <Route path="protocols" element={<ProtocolArchivePage />} />
        <Route path="standards-management" element={<StandardsManagementPage />} />
      </Route>
    </Routes>
  );
}
