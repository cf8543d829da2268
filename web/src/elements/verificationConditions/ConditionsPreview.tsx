import {
  Building2,
  Calendar,
  CircleAlert,
  Droplets,
  Gauge,
  Settings,
  Thermometer,
} from "lucide-react";
import { Button } from "@/ui/button";
import type { ElementPreviewProps } from "../registry";
import { shortRussianDate, utcToday } from "./conditionDates";
import { NoLaboratoryCard } from "./NoLaboratoryCard";

const SAMPLE_ROWS = [
  { name: "Температура", unit: "°C", icon: Thermometer },
  { name: "Влажность", unit: "%", icon: Droplets },
  { name: "Давление", unit: "кПа", icon: Gauge },
  { name: "Освещенность", unit: "лк", icon: CircleAlert },
  { name: "Вибрация", unit: "м/с²", icon: CircleAlert },
  { name: "Магнитное поле", unit: "А/м", icon: CircleAlert },
  { name: "Электромагнитное поле", unit: "В/м", icon: CircleAlert },
];

// A sample of the live field that loads nothing, so the canvas stays quick with many elements.
export function ConditionsPreview({ config }: ElementPreviewProps) {
  if (!config.selectedLaboratoryId) return <NoLaboratoryCard />;
  return (
    <div className="w-full space-y-2 rounded-md border p-3 text-sm" aria-hidden>
      <div className="flex items-center gap-2">
        <Building2 className="h-4 w-4 text-blue-600" />
        <span className="flex-1 font-medium">Лаборатория</span>
        <Calendar className="h-4 w-4 text-muted-foreground" />
        <span>{shortRussianDate(utcToday())}</span>
      </div>
      <div className="flex items-center gap-2">
        <CircleAlert className="h-4 w-4 text-orange-500" />
        <span className="flex-1">Данные не внесены</span>
        <Button type="button" variant="outline" size="sm" disabled tabIndex={-1}>
          <Settings />
          Настроить
        </Button>
      </div>
      {SAMPLE_ROWS.map(({ name, unit, icon: Icon }) => (
        <div key={name} className="flex items-center gap-2">
          <span className="flex h-5 w-5 items-center justify-center rounded-full bg-gray-100">
            <Icon className="h-3 w-3 text-gray-500" />
          </span>
          <span className="flex-1">{name}</span>
          <span className="text-muted-foreground">— {unit}</span>
        </div>
      ))}
    </div>
  );
}
