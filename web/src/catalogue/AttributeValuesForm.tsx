import { CircleAlert } from "lucide-react";
import type { AttributeValueEntry } from "@/api/attributes";
import { useCategoryContext } from "@/stores/CategoryProvider";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { withTypedValue } from "./attributeValueList";

interface AttributeValuesFormProps {
  values: readonly AttributeValueEntry[];
  onChange: (values: AttributeValueEntry[]) => void;
  disabled?: boolean;
}

// The required mark is a hint: the form blocks nothing.
export function AttributeValuesForm({
  values,
  onChange,
  disabled = false,
}: AttributeValuesFormProps) {
  const { attributes, isLoading } = useCategoryContext();
  if (isLoading) return <p className="text-sm text-muted-foreground">Загрузка атрибутов...</p>;
  if (attributes.length === 0) {
    return <p className="text-center text-sm text-muted-foreground">Атрибуты не настроены</p>;
  }
  return (
    <div className="grid grid-cols-2 gap-3">
      {attributes.map((attribute) => {
        const value = values.find((entry) => entry.attributeId === attribute.id)?.value ?? "";
        const missing = attribute.is_required && value === "";
        const hintId = `${attribute.id}-required`;
        return (
          <div key={attribute.id} className="space-y-1">
            <Label htmlFor={attribute.id} className="text-xs">
              {attribute.name}
              {attribute.is_required && (
                <span className="text-red-500" aria-hidden>
                  {" "}
                  *
                </span>
              )}
            </Label>
            <Input
              id={attribute.id}
              className="h-8 text-sm"
              value={value}
              placeholder={attribute.name}
              disabled={disabled}
              aria-required={attribute.is_required || undefined}
              aria-describedby={missing ? hintId : undefined}
              onChange={(event) =>
                onChange(withTypedValue(values, attribute.id, event.target.value))
              }
            />
            {missing && (
              <p id={hintId} className="flex items-center gap-1 text-xs text-red-500">
                <CircleAlert className="h-3 w-3" aria-hidden /> Обязательно
              </p>
            )}
          </div>
        );
      })}
    </div>
  );
}
