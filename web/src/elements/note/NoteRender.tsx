import { ElementCaption } from "../ElementCaption";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { MarkdownView } from "./MarkdownView";

export function NoteRender({ config, value }: ElementRenderProps<string>) {
  return (
    <div className="relative h-full w-full">
      <TargetCellsBadge targetCells={config.targetCells} />
      <ElementCaption name={config.name} />
      <MarkdownView text={config.content || value || "*Содержимое не задано...*"} />
    </div>
  );
}
