import { CircleHelp, Settings2, Tag, Type } from "lucide-react";
import { useId } from "react";
import { getElementType, listElementTypes } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import { Checkbox } from "@/ui/checkbox";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { ElementPreviewPane } from "./ElementPreviewPane";
import { withKind, type ElementForm } from "./elementForm";
import { TargetCellsEditor } from "./TargetCellsEditor";

interface ElementSettingsFormProps {
  form: ElementForm;
  onChange: (form: ElementForm) => void;
}

export function ElementSettingsForm({ form, onChange }: ElementSettingsFormProps) {
  const change = (fields: Partial<InterfaceElement>) => onChange({ ...form, ...fields });
  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <div className="space-y-4 lg:max-h-[60vh] lg:overflow-y-auto lg:pr-2">
        <BasicSettings form={form} onChange={onChange} />
        <TargetCellsEditor
          cells={form.targetCells}
          onChange={(targetCells) => change({ targetCells })}
        />
        <KindSettings form={form} onChange={change} />
      </div>
      <div>
        <ElementPreviewPane form={form} />
      </div>
    </div>
  );
}

function BasicSettings({ form, onChange }: ElementSettingsFormProps) {
  const ids = { kind: useId(), label: useId(), hint: useId(), required: useId() };
  return (
    <Card>
      <CardHeader className="p-4">
        <CardTitle className="flex items-center gap-2 text-base">
          <Settings2 aria-hidden className="h-4 w-4 text-blue-600" />
          Основные настройки
        </CardTitle>
      </CardHeader>
      <CardContent className="space-y-4 p-4 pt-0">
        <div className="space-y-2">
          <Label htmlFor={ids.kind} className="flex items-center gap-1">
            <Type aria-hidden className="h-3.5 w-3.5" />
            Тип элемента
          </Label>
          <Select value={form.type} onValueChange={(type) => onChange(withKind(form, type))}>
            <SelectTrigger id={ids.kind} className="w-full">
              <SelectValue placeholder="Выберите тип элемента" />
            </SelectTrigger>
            <SelectContent>
              {listElementTypes().map(({ type, label, icon: Icon }) => (
                <SelectItem key={type} value={type}>
                  <span className="flex items-center gap-2">
                    <Icon aria-hidden className="h-4 w-4" />
                    {label}
                  </span>
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="space-y-2">
            <Label htmlFor={ids.label} className="flex items-center gap-1">
              <Tag aria-hidden className="h-3.5 w-3.5" />
              Подпись
            </Label>
            <Input
              id={ids.label}
              placeholder="Название поля"
              value={form.label}
              onChange={(event) => onChange({ ...form, label: event.target.value })}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor={ids.hint} className="flex items-center gap-1">
              <CircleHelp aria-hidden className="h-3.5 w-3.5" />
              Подсказка
            </Label>
            <Input
              id={ids.hint}
              placeholder="Введите значение..."
              value={form.placeholder ?? ""}
              onChange={(event) => onChange({ ...form, placeholder: event.target.value })}
            />
          </div>
        </div>
        <div className="flex items-center gap-2">
          <Checkbox
            id={ids.required}
            checked={form.required ?? false}
            onCheckedChange={(state) => onChange({ ...form, required: state === true })}
          />
          <Label htmlFor={ids.required}>Обязательное поле</Label>
        </div>
      </CardContent>
    </Card>
  );
}

function KindSettings({
  form,
  onChange,
}: {
  form: ElementForm;
  onChange: (fields: Partial<InterfaceElement>) => void;
}) {
  const Editor = getElementType(form.type)?.Editor;
  if (!Editor) return null;
  return (
    <Card>
      <CardHeader className="p-4">
        <CardTitle className="flex items-center gap-2 text-base">
          <Settings2 aria-hidden className="h-4 w-4 text-purple-600" />
          Дополнительные настройки
        </CardTitle>
      </CardHeader>
      <CardContent className="p-4 pt-0">
        <Editor config={form as InterfaceElement} onChange={onChange} />
      </CardContent>
    </Card>
  );
}
