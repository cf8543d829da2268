import { ExternalLink, LoaderCircle, Search, Settings, X } from "lucide-react";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { useStandards } from "@/api/standardQueries";
import type { Standard } from "@/api/standards";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Separator } from "@/ui/separator";
import { useToast } from "@/ui/toast";
import { AvailableStandardsList } from "./AvailableStandardsList";
import { ChosenStandardsList } from "./ChosenStandardsList";
import { DEFAULT_STANDARDS_LIMIT, standardMatches } from "./standardNames";
import { useTypeToSearch } from "./useTypeToSearch";

export interface StandardsPickerProps {
  open: boolean;
  onClose: () => void;
  selected?: string[];
  onChange: (ids: string[]) => void;
  maxItems?: number;
}

const NONE: string[] = [];
const NO_STANDARDS: Standard[] = [];
const SEARCH_FOCUS_DELAY_MS = 150;
// A blurred backdrop is blurred again for every frame the picker draws over it, each keystroke
// and choice: without a graphics card that costs some 80 ms a frame across a whole screen.
const UNBLURRED_BACKDROP = "backdrop-blur-none";

export function StandardsPicker({
  open,
  onClose,
  selected = NONE,
  onChange,
  maxItems = DEFAULT_STANDARDS_LIMIT,
}: StandardsPickerProps) {
  const standards = useStandards();
  const toast = useToast();
  const [chosen, setChosen] = useState(selected);
  const [givenKey, setGivenKey] = useState(selected.join("\n"));
  const [search, setSearch] = useState("");
  const searchField = useRef<HTMLInputElement>(null);
  const chosenHeading = useId();
  const availableHeading = useId();

  // The given list may be rebuilt on every render of the caller; only a different list counts.
  if (givenKey !== selected.join("\n")) {
    setGivenKey(selected.join("\n"));
    setChosen(selected);
  }

  useTypeToSearch(open, searchField, setSearch);

  // The dialog's own first focus may land on its close button; the search field takes it back.
  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => searchField.current?.focus(), SEARCH_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open]);

  const list = standards.data ?? NO_STANDARDS;
  const byId = new Map(list.map((standard) => [standard.id, standard]));
  const chosenRows = chosen.flatMap((id) => byId.get(id) ?? []);
  const matching = useMemo(
    () => list.filter((standard) => standardMatches(standard, search)),
    [list, search],
  );
  const available = useMemo(
    () => matching.filter((standard) => !chosen.includes(standard.id)),
    [matching, chosen],
  );
  const atLimit = chosen.length >= maxItems;

  function append(id: string) {
    if (atLimit) {
      toast.warning(`Можно выбрать максимум ${maxItems} эталонов`, { title: "Достигнут лимит" });
      return;
    }
    setChosen([...chosen, id]);
  }

  // One action for every row, reading the choice of the moment, so that rows need not redraw.
  const latestAppend = useRef(append);
  useEffect(() => {
    latestAppend.current = append;
  });
  const choose = useCallback((id: string) => latestAppend.current(id), []);

  // Escape during a keyboard move puts the row back; it must not also close the picker.
  const dragging = useRef(false);

  function save() {
    onChange(chosen);
    onClose();
  }

  function cancel() {
    setChosen(selected);
    setSearch("");
    onClose();
  }

  function clearSearch() {
    setSearch("");
    searchField.current?.focus();
  }

  return (
    <Dialog open={open} onOpenChange={(next) => !next && cancel()}>
      <DialogContent
        className="flex max-h-[95vh] max-w-[72rem] flex-col gap-4 overflow-hidden"
        overlayClassName={UNBLURRED_BACKDROP}
        onEscapeKeyDown={(event) => {
          if (dragging.current) event.preventDefault();
        }}
      >
        <DialogTitle className="flex items-center gap-2">
          <Settings aria-hidden className="h-5 w-5" />
          Измерительные эталоны
          <span
            className={cn(
              "text-sm font-normal",
              atLimit ? "text-orange-600" : "text-muted-foreground",
            )}
          >
            ({chosen.length}/{maxItems})
          </span>
        </DialogTitle>
        <DialogDescription className="sr-only">
          Выберите эталоны для протокола и расставьте их по порядку
        </DialogDescription>

        {standards.isPending ? (
          <div className="flex items-center justify-center gap-2 py-10 text-sm text-muted-foreground">
            <LoaderCircle aria-hidden className="h-5 w-5 animate-spin" />
            Загрузка эталонов...
          </div>
        ) : standards.isError ? (
          <div role="alert" className="py-10 text-center">
            <p className="font-medium text-destructive">Ошибка загрузки эталонов</p>
            <p className="text-sm text-muted-foreground">{standards.error.message}</p>
          </div>
        ) : (
          <>
            <div className="flex items-center gap-2">
              <div className="relative flex-1">
                <Search
                  aria-hidden
                  className="absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground"
                />
                <Input
                  ref={searchField}
                  value={search}
                  onChange={(event) => setSearch(event.target.value)}
                  placeholder="Начните печатать для поиска..."
                  aria-label="Поиск эталонов"
                  autoComplete="off"
                  className="pl-9 pr-9"
                />
                {search && (
                  <button
                    type="button"
                    aria-label="Очистить поиск"
                    onClick={clearSearch}
                    className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm p-1 text-muted-foreground hover:text-foreground focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
                  >
                    <X aria-hidden className="h-4 w-4" />
                  </button>
                )}
              </div>
              <Button
                type="button"
                variant="outline"
                onClick={() => window.open("/standards-management", "_blank", "noopener")}
              >
                <ExternalLink aria-hidden />
                Управление
              </Button>
            </div>

            <div className="min-h-0 flex-1 space-y-4 overflow-y-auto">
              {chosenRows.length > 0 && (
                <section aria-labelledby={chosenHeading} className="space-y-2">
                  <h3 id={chosenHeading} className="text-sm font-medium">
                    Выбранные эталоны ({chosenRows.length}){" "}
                    <span className="font-normal text-muted-foreground">
                      Перетащите для изменения порядка
                    </span>
                  </h3>
                  <ChosenStandardsList
                    chosen={chosen}
                    rows={chosenRows}
                    onChange={setChosen}
                    onMoving={(moving) => {
                      dragging.current = moving;
                    }}
                  />
                </section>
              )}

              {chosenRows.length > 0 && available.length > 0 && <Separator />}

              {available.length > 0 && (
                <section aria-labelledby={availableHeading} className="space-y-2">
                  <h3 id={availableHeading} className="text-sm font-medium">
                    Доступные эталоны ({available.length}){" "}
                    {atLimit && (
                      <span className="font-normal text-orange-600">Достигнут лимит выбора</span>
                    )}
                  </h3>
                  <AvailableStandardsList
                    standards={available}
                    atLimit={atLimit}
                    onChoose={choose}
                  />
                </section>
              )}

              {matching.length === 0 && search && (
                <p className="py-6 text-center text-sm text-muted-foreground">
                  Эталоны не найдены по запросу &quot;{search}&quot;
                </p>
              )}
              {list.length === 0 && !search && (
                <div className="flex flex-col items-center gap-2 py-10 text-sm text-muted-foreground">
                  <Settings aria-hidden className="h-8 w-8 opacity-40" />
                  Эталоны не созданы
                </div>
              )}
            </div>
          </>
        )}

        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" size="sm" onClick={cancel}>
            Отмена
          </Button>
          <Button type="button" size="sm" onClick={save}>
            Сохранить
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
