import { useState } from "react";
import { readStored, writeStored } from "../browserStorage";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { OptionSelect } from "./OptionSelect";
import { selectStorageKey } from "./selectStorage";

export function SelectRender({ config, value, onChange }: ElementRenderProps<string>) {
  const storageKey = selectStorageKey(config);
  const [stored] = useState(() => readStored(storageKey) ?? "");

  function choose(chosen: string) {
    writeStored(storageKey, chosen);
    onChange(chosen);
  }

  return (
    <div className="relative h-full w-full pt-4">
      <TargetCellsBadge targetCells={config.targetCells} />
      <OptionSelect config={config} value={value || stored} onChoose={choose} />
    </div>
  );
}
