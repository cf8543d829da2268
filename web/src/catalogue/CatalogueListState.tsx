import { Loader2, RefreshCw } from "lucide-react";
import { Button } from "@/ui/button";

interface CatalogueListStateProps {
  /** Why the template list could not be read; while null, it is still loading. */
  error: Error | null;
  onRetry: () => void;
}

// Drawn instead of the sections while there is no list to show: an empty catalogue would invite
// an administrator to create again the templates that merely failed to load.
export function CatalogueListState({ error, onRetry }: CatalogueListStateProps) {
  if (!error) {
    return (
      <p
        role="status"
        className="flex items-center justify-center gap-2 py-12 text-muted-foreground"
      >
        <Loader2 aria-hidden className="h-4 w-4 animate-spin" /> Загрузка шаблонов...
      </p>
    );
  }
  return (
    <div role="alert" className="py-12 text-center">
      <p className="text-lg font-medium">Не удалось загрузить шаблоны</p>
      <p className="mb-4 text-muted-foreground">{error.message}</p>
      <Button variant="outline" onClick={onRetry}>
        <RefreshCw /> Повторить
      </Button>
    </div>
  );
}
