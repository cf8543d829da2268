import { Plus } from "lucide-react";
import { Button } from "@/ui/button";
import { useToast } from "@/ui/toast";
import { withOptionAdded, withOptionChanged, withOptionRemoved } from "../optionList";
import { OptionRowsEditor } from "../OptionRowsEditor";
import type { ElementEditorProps } from "../registry";
import type { ElementOption } from "../types";
import { labelTakenByAnother, repeatedLabelIndexes } from "./optionLabels";

export function SelectEditor({ config, onChange }: ElementEditorProps) {
  const toast = useToast();
  const options = config.options ?? [];
  const repeated = repeatedLabelIndexes(options);
  const report = (next: ElementOption[]) => onChange({ ...config, options: next });

  // A caption the list already has would make two entries look alike; the edit is refused.
  function changeLabel(index: number, label: string) {
    if (labelTakenByAnother(options, index, label)) {
      toast.warning(`Такая подпись уже существует: "${label.trim()}"`);
      return;
    }
    report(withOptionChanged(options, index, { label }));
  }

  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between">
        <h4 className="text-sm font-medium">Варианты</h4>
        <Button
          type="button"
          variant="outline"
          size="sm"
          onClick={() => report(withOptionAdded(options))}
        >
          <Plus aria-hidden />
          Добавить
        </Button>
      </div>
      <OptionRowsEditor
        options={options}
        labelPlaceholder="Подпись"
        removeVariant="outline"
        onValueChange={(index, value) => report(withOptionChanged(options, index, { value }))}
        onLabelChange={changeLabel}
        onRemove={(index) => report(withOptionRemoved(options, index))}
        labelProblem={(index) => (repeated.has(index) ? "Такая подпись уже существует" : undefined)}
      />
    </div>
  );
}
