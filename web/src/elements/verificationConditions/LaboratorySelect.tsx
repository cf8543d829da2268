import { Building2 } from "lucide-react";
import { useId } from "react";
import type { Laboratory } from "@/api/laboratories";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";

interface LaboratorySelectProps {
  laboratories: Laboratory[];
  loading: boolean;
  failed: boolean;
  value: string | undefined;
  onChange: (laboratoryId: string) => void;
}

export function LaboratorySelect({
  laboratories,
  loading,
  failed,
  value,
  onChange,
}: LaboratorySelectProps) {
  const id = useId();
  return (
    <div className="space-y-1">
      <div className="flex items-center gap-2">
        <Building2 aria-hidden className="h-4 w-4 shrink-0 text-blue-600" />
        <Label htmlFor={id} className="shrink-0">
          Лаборатория
        </Label>
        <Select value={value ?? ""} onValueChange={onChange} disabled={loading}>
          <SelectTrigger
            id={id}
            title={laboratories.find((laboratory) => laboratory.id === value)?.name}
            className="w-full min-w-0 [&>span]:truncate"
          >
            <SelectValue placeholder={loading ? "Загрузка..." : "Выберите лабораторию"} />
          </SelectTrigger>
          <SelectContent>
            {laboratories.map((laboratory) => (
              <SelectItem key={laboratory.id} value={laboratory.id}>
                {laboratory.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>
      {/* An empty list must not pass for a backend without laboratories. */}
      {failed && (
        <p role="alert" className="text-xs text-red-600">
          Не удалось загрузить список лабораторий
        </p>
      )}
    </div>
  );
}
