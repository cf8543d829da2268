import { ElementCaption } from "../ElementCaption";
import type { ElementPreviewProps } from "../registry";
import { numberedButtonName } from "./buttonCaption";
import { buttonLook } from "./buttonLooks";

export function ButtonGroupPreview({ config }: ElementPreviewProps) {
  const options = config.options ?? [];
  return (
    <div className="w-full" aria-hidden>
      <ElementCaption name={config.name} required={config.required} />
      {options.length === 0 ? (
        <div className="rounded-md border border-dashed p-2 text-center text-sm text-muted-foreground">
          {config.placeholder || "Добавьте кнопки"}
        </div>
      ) : (
        <div className="flex flex-wrap gap-2">
          {options.map((option, index) => (
            <span key={index} className={buttonLook(config.buttonStyle)}>
              {option.label || numberedButtonName(index)}
            </span>
          ))}
        </div>
      )}
    </div>
  );
}
