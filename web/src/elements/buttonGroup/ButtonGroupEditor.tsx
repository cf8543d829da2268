import { Plus } from "lucide-react";
import { useId } from "react";
import { Button } from "@/ui/button";
import { withOptionAdded, withOptionChanged, withOptionRemoved } from "../optionList";
import { OptionRowsEditor } from "../OptionRowsEditor";
import type { ElementEditorProps } from "../registry";
import type { ButtonStyle, ElementOption } from "../types";

const STYLES: { style: ButtonStyle; label: string }[] = [
  { style: "default", label: "Обычный" },
  { style: "outline", label: "Контурный" },
  { style: "ghost", label: "Призрачный" },
];

export function ButtonGroupEditor({ config, onChange }: ElementEditorProps) {
  const options = config.options ?? [];
  const current = config.buttonStyle ?? "default";
  const report = (next: ElementOption[]) => onChange({ ...config, options: next });
  const styleHeading = useId();
  return (
    <div className="space-y-4">
      <div className="space-y-2">
        <h4 className="text-sm font-medium" id={styleHeading}>
          Стиль кнопок
        </h4>
        <div role="group" aria-labelledby={styleHeading} className="flex gap-2">
          {STYLES.map(({ style, label }) => (
            <Button
              key={style}
              type="button"
              size="sm"
              variant={style === current ? "default" : "outline"}
              aria-pressed={style === current}
              onClick={() => onChange({ ...config, buttonStyle: style })}
            >
              {label}
            </Button>
          ))}
        </div>
      </div>
      <div className="space-y-2">
        <div className="flex items-center justify-between">
          <h4 className="text-sm font-medium">Варианты кнопок</h4>
          <Button
            type="button"
            variant="outline"
            size="sm"
            onClick={() => report(withOptionAdded(options))}
          >
            <Plus aria-hidden />
            Добавить кнопку
          </Button>
        </div>
        <OptionRowsEditor
          options={options}
          labelPlaceholder="Текст кнопки"
          removeVariant="ghost"
          onValueChange={(index, value) => report(withOptionChanged(options, index, { value }))}
          onLabelChange={(index, label) => report(withOptionChanged(options, index, { label }))}
          onRemove={(index) => report(withOptionRemoved(options, index))}
        />
      </div>
    </div>
  );
}
