import { ElementCaption } from "../ElementCaption";
import type { ElementPreviewProps } from "../registry";
import { MarkdownView } from "./MarkdownView";

export function NotePreview({ config }: ElementPreviewProps) {
  return (
    <div className="w-full">
      <ElementCaption name={config.name} />
      <MarkdownView text={config.content || "*Содержимое будет отображено здесь...*"} />
    </div>
  );
}
