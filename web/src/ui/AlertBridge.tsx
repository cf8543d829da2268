import { useEffect } from "react";
import { handOverToastOperations } from "@/ui/alertReplacement";
import { useToast } from "@/ui/toast";

// Draws nothing: it only lets the replaced window.alert reach the toast provider above it.
export function AlertBridge() {
  const operations = useToast();
  useEffect(() => handOverToastOperations(operations), [operations]);
  return null;
}
