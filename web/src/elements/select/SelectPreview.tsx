import type { ElementPreviewProps } from "../registry";
import { OptionSelect } from "./OptionSelect";

export function SelectPreview({ config }: ElementPreviewProps) {
  return <OptionSelect config={config} value="" />;
}
