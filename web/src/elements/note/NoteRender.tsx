import { CAPTION_BESIDE_ONE_ICON, liveFieldFrame } from "../cornerIcons";
import { ElementCaption } from "../ElementCaption";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { MarkdownView } from "./MarkdownView";

export function NoteRender({ config, value }: ElementRenderProps<string>) {
  return (
    <div className={liveFieldFrame(config.name)}>
      <TargetCellsBadge targetCells={config.targetCells} />
      <ElementCaption name={config.name} className={CAPTION_BESIDE_ONE_ICON} />
      <MarkdownView text={config.content || value || "*Содержимое не задано...*"} />
    </div>
  );
}
