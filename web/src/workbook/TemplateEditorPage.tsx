import { useEffect } from "react";
import { useLocation, useNavigate, useParams } from "react-router-dom";
import { useLeaveGuard } from "@/app/useLeaveGuard";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { TemplateEditor } from "./TemplateEditor";

/** The route of a template's workbook editor; an unknown template leads back to the list. */
export function TemplateEditorPage() {
  const { templateId } = useParams();
  const { templates, isLoading } = useTemplateContext();
  const navigate = useNavigate();
  // Going back never saves: this guard is told of no unsaved changes.
  const { safeNavigate } = useLeaveGuard();
  // A tab opened at the editor has no page of the application behind it: Back would leave
  // Kalvor, so it goes to the list instead.
  const openedHere = useLocation().key === "default";
  const onBack = () => void safeNavigate(openedHere ? "/templates" : -1);
  const template = templates.find((candidate) => candidate.id === templateId);
  const missing = !isLoading && !template;

  useEffect(() => {
    if (missing) navigate("/templates", { replace: true });
  }, [missing, navigate]);

  if (!template) return null;
  return <TemplateEditor key={template.id} template={template} onBack={onBack} />;
}
