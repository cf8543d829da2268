import { Building2 } from "lucide-react";

export function NoLaboratoryCard() {
  return (
    <div className="flex w-full items-center justify-center gap-2 rounded-md border border-dashed p-3 text-sm text-muted-foreground">
      <Building2 aria-hidden className="h-4 w-4 opacity-40" />
      Лаборатория не выбрана
    </div>
  );
}
