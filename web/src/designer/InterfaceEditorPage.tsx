import { Wrench } from "lucide-react";
import { useEffect, useState } from "react";
import { useNavigate, useParams } from "react-router-dom";
import type { Template } from "@/api/templateConversion";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { Button } from "@/ui/button";
import { InterfaceEditor } from "./InterfaceEditor";

// Takes the template from the store once; later refreshes of the store's list do not replace
// the copy being edited.
export function InterfaceEditorPage() {
  const { templateId } = useParams();
  const navigate = useNavigate();
  const { templates, isLoading, loadError } = useTemplateContext();
  const [taken, setTaken] = useState<Template | null>(null);
  const loaded = taken?.id === templateId ? taken : null;
  const found = loaded ? undefined : templates.find((t) => t.id === templateId);
  if (found) setTaken(found);
  const missing = !loaded && !found && !isLoading && templates.length > 0;

  useEffect(() => {
    if (missing) navigate("/templates", { replace: true });
  }, [missing, navigate]);

  // Once the copy is taken, a failed reload of the list must not take the designer, and the
  // changes not yet saved, off the screen.
  if (loaded) return <InterfaceEditor key={loaded.id} initial={loaded} />;
  if (loadError) return <LoadErrorScreen message={loadError.message} />;
  return <NotFoundScreen onBack={() => navigate("/templates")} />;
}

function LoadErrorScreen({ message }: { message: string }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-center">
      <h2 className="text-xl font-semibold text-destructive">Ошибка загрузки</h2>
      <p className="text-sm text-muted-foreground">{message}</p>
      <Button onClick={() => window.location.reload()}>Обновить страницу</Button>
    </div>
  );
}

function NotFoundScreen({ onBack }: { onBack: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-center">
      <Wrench aria-hidden className="h-16 w-16 text-muted-foreground" />
      <h2 className="text-xl font-semibold">Шаблон не найден</h2>
      <p className="text-sm text-muted-foreground">Перейдите к списку шаблонов для выбора</p>
      <Button onClick={onBack}>К списку шаблонов</Button>
    </div>
  );
}
