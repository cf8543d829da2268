import { X } from "lucide-react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { hasFilters, type ArchiveView } from "./archiveView";

// Radix gives no item an empty value, so "all templates" has a value of its own.
const ALL_TEMPLATES = "all";

interface ArchiveFiltersProps {
  view: ArchiveView;
  templates: { id: string; name: string }[];
  onChange: (changes: Partial<ArchiveView>) => void;
}

export function ArchiveFilters({ view, templates, onChange }: ArchiveFiltersProps) {
  const reversed = view.from !== "" && view.to !== "" && view.from > view.to;
  const chosenName = templates.find(({ id }) => id === view.templateId)?.name;
  return (
    <div className="space-y-2">
      <div className="flex flex-wrap items-end gap-4">
        <div className="space-y-2">
          <Label htmlFor="archive-template">Шаблон</Label>
          <Select
            value={view.templateId || ALL_TEMPLATES}
            onValueChange={(value) =>
              onChange({ templateId: value === ALL_TEMPLATES ? "" : value })
            }
          >
            {/* As tall as the date inputs beside it, so that the three fields line up; a long
                template name is cut inside the box, whole in its tooltip, instead of running
                over the date fields. */}
            <SelectTrigger
              id="archive-template"
              title={chosenName}
              className="w-72 data-[size=default]:h-10 [&>span]:truncate"
            >
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={ALL_TEMPLATES}>Все шаблоны</SelectItem>
              {view.templateId && !templates.some(({ id }) => id === view.templateId) && (
                <SelectItem value={view.templateId}>Шаблон №{view.templateId}</SelectItem>
              )}
              {templates.map(({ id, name }) => (
                <SelectItem key={id} value={id}>
                  {name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="space-y-2">
          <Label htmlFor="archive-from">С даты</Label>
          <Input
            id="archive-from"
            type="date"
            className="w-44"
            value={view.from}
            onChange={(event) => onChange({ from: event.target.value })}
          />
        </div>
        <div className="space-y-2">
          <Label htmlFor="archive-to">По дату</Label>
          <Input
            id="archive-to"
            type="date"
            className="w-44"
            value={view.to}
            onChange={(event) => onChange({ to: event.target.value })}
          />
        </div>
        {hasFilters(view) && (
          <Button variant="ghost" onClick={() => onChange({ templateId: "", from: "", to: "" })}>
            <X />
            Сбросить отбор
          </Button>
        )}
      </div>
      {reversed && (
        <p role="status" className="text-sm text-orange-600">
          Начальная дата позже конечной: таких протоколов не бывает
        </p>
      )}
      <p className="text-xs text-muted-foreground">
        Даты отбора — календарные дни по UTC, время в списке — местное.
      </p>
    </div>
  );
}
