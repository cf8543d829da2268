import { CircleAlert, Droplets, Gauge, Thermometer } from "lucide-react";

// A condition is recognised by the words of its name; anything else gets the generic mark.
export function ConditionIcon({ name, className }: { name: string; className?: string }) {
  const lower = name.toLowerCase();
  if (lower.includes("температур")) return <Thermometer aria-hidden className={className} />;
  if (lower.includes("влажн")) return <Droplets aria-hidden className={className} />;
  if (lower.includes("давлен")) return <Gauge aria-hidden className={className} />;
  return <CircleAlert aria-hidden className={className} />;
}
