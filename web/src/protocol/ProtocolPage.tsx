import { FileText, Loader2 } from "lucide-react";
import { useState } from "react";
import { useNavigate, useParams } from "react-router-dom";
import type { Template } from "@/api/templateConversion";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { Button } from "@/ui/button";
import { useToast } from "@/ui/toast";
import { ProtocolForm } from "./ProtocolForm";

export function ProtocolPage() {
  const { templateId } = useParams();
  const { templates, isLoading } = useTemplateContext();
  const toast = useToast();
  const navigate = useNavigate();
  const [taken, setTaken] = useState<Template | null>(null);

  // A refetched list brings a new record of the same template; it replaces the one shown.
  const found = templates.find((template) => template.id === templateId);
  if (found && found !== taken) setTaken(found);
  const template = taken?.id === templateId ? taken : null;

  if (!template) {
    if (isLoading && templates.length === 0) return <LoadingTemplate />;
    return <TemplateNotFound onOpenList={() => navigate("/templates")} />;
  }
  return (
    <ProtocolForm
      key={template.id}
      template={template}
      onSave={() => toast.info("Подождите, Excel файл создаётся...")}
      onBack={() => navigate("/templates")}
    />
  );
}

function LoadingTemplate() {
  return (
    <div className="flex h-full items-center justify-center gap-2 text-muted-foreground">
      <Loader2 aria-hidden className="h-6 w-6 animate-spin" />
      Загрузка шаблона...
    </div>
  );
}

function TemplateNotFound({ onOpenList }: { onOpenList: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-3 text-center">
      <FileText aria-hidden className="h-16 w-16 text-gray-400" />
      <h1 className="text-xl font-semibold">Шаблон не найден</h1>
      <p className="text-muted-foreground">Перейдите к списку шаблонов для выбора</p>
      <Button onClick={onOpenList}>К списку шаблонов</Button>
    </div>
  );
}
