import { Check } from "lucide-react";
import { useId } from "react";
import { CAPTION_BESIDE_ONE_ICON, liveFieldFrame } from "../cornerIcons";
import { ElementCaption } from "../ElementCaption";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { numberedButtonName } from "./buttonCaption";
import { buttonLook } from "./buttonLooks";

export function ButtonGroupRender({ config, value, onChange }: ElementRenderProps<string>) {
  const captionId = useId();
  const messageId = useId();
  const missing = Boolean(config.required) && !value;
  return (
    <div className={liveFieldFrame(config.name)}>
      <TargetCellsBadge targetCells={config.targetCells} />
      <ElementCaption
        id={captionId}
        name={config.name}
        required={config.required}
        className={CAPTION_BESIDE_ONE_ICON}
      />
      <div
        role="group"
        aria-labelledby={config.name ? captionId : undefined}
        aria-label={config.name ? undefined : config.label}
        aria-describedby={missing ? messageId : undefined}
        className="flex flex-wrap gap-2"
      >
        {(config.options ?? []).map((option, index) => {
          const pressed = value !== undefined && value !== "" && option.value === value;
          return (
            <button
              key={index}
              type="button"
              aria-pressed={pressed}
              aria-label={option.label ? undefined : numberedButtonName(index)}
              onClick={() => onChange(option.value)}
              className={buttonLook(config.buttonStyle, pressed)}
            >
              {pressed && <Check aria-hidden className="h-3.5 w-3.5" />}
              {option.label}
            </button>
          );
        })}
      </div>
      {missing && (
        <p id={messageId} className="mt-1 text-xs text-red-600">
          Это поле обязательно для заполнения
        </p>
      )}
    </div>
  );
}
