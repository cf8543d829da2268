import { ArrowLeft, ChevronLeft, ChevronRight, FileArchive, Loader2 } from "lucide-react";
import { useMemo } from "react";
import { useNavigate, useSearchParams } from "react-router-dom";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { Button } from "@/ui/button";
import { ArchiveFilters } from "./ArchiveFilters";
import { ArchiveTable } from "./ArchiveTable";
import {
  archiveQueryOf,
  archiveSearchOf,
  archiveViewOf,
  ARCHIVE_PAGE_SIZE,
  hasFilters,
  pageCountOf,
  type ArchiveView,
} from "./archiveView";
import { useProtocolArchivePage } from "./protocolArchiveQueries";

// Every protocol the laboratory issued, newest first, a page at a time.
export function ProtocolArchivePage() {
  const navigate = useNavigate();
  const [search, setSearch] = useSearchParams();
  const view = archiveViewOf(search);
  const query = archiveQueryOf(view);
  const archive = useProtocolArchivePage(query);
  const { templates } = useTemplateContext();
  const templateChoices = useMemo(
    () =>
      templates
        .map(({ id, name }) => ({ id, name }))
        .sort((a, b) => a.name.localeCompare(b.name, "ru")),
    [templates],
  );

  const show = (next: ArchiveView) => setSearch(archiveSearchOf(next));
  // A changed filter starts again from the newest protocols.
  const filter = (changes: Partial<ArchiveView>) => show({ ...view, ...changes, page: 1 });

  const total = archive.data?.total ?? 0;
  const pages = pageCountOf(total);
  // An address may name a page that no longer exists, say after the filters changed elsewhere.
  const beyondLast = total > 0 && query.offset >= total;
  const first = total === 0 ? 0 : query.offset + 1;
  const last = Math.min(query.offset + ARCHIVE_PAGE_SIZE, total);

  return (
    <div className="flex h-full flex-col">
      <header className="flex items-center gap-2 border-b bg-card px-4 py-2">
        <Button
          variant="ghost"
          size="icon"
          aria-label="К списку шаблонов"
          onClick={() => navigate("/templates")}
        >
          <ArrowLeft />
        </Button>
        <FileArchive aria-hidden className="h-5 w-5" />
        <h1 className="text-lg font-semibold">Протоколы</h1>
        {archive.data && (
          <>
            <span className="text-muted-foreground">—</span>
            <span className="text-sm text-muted-foreground">Найдено: {total}</span>
          </>
        )}
        {archive.isFetching && (
          <Loader2 aria-label="Загрузка" className="h-4 w-4 animate-spin text-muted-foreground" />
        )}
      </header>
      <div className="flex-1 space-y-4 overflow-auto p-6">
        <ArchiveFilters view={view} templates={templateChoices} onChange={filter} />
        {archive.isError ? (
          <p role="alert" className="text-destructive">
            Ошибка загрузки протоколов: {archive.error.message}
          </p>
        ) : archive.isPending ? (
          <p className="flex items-center gap-2 text-muted-foreground">
            <Loader2 aria-hidden className="h-4 w-4 animate-spin" />
            Загрузка протоколов...
          </p>
        ) : beyondLast ? (
          <div className="flex flex-col items-center gap-3 py-16 text-center">
            <p className="text-lg font-medium">Страницы {view.page} нет</p>
            <Button variant="outline" onClick={() => show({ ...view, page: pages })}>
              К последней странице
            </Button>
          </div>
        ) : archive.data.protocols.length === 0 ? (
          <EmptyArchive filtered={hasFilters(view) || view.page > 1} />
        ) : (
          <ArchiveTable protocols={archive.data.protocols} />
        )}
        {total > 0 && !beyondLast && (
          <nav aria-label="Страницы" className="flex items-center justify-between gap-4">
            <span className="text-sm text-muted-foreground">
              Показаны {first}–{last} из {total}
            </span>
            <div className="flex items-center gap-2">
              <Button
                variant="outline"
                size="sm"
                disabled={view.page <= 1}
                onClick={() => show({ ...view, page: view.page - 1 })}
              >
                <ChevronLeft />
                Предыдущая
              </Button>
              <span className="text-sm">
                Страница {view.page} из {pages}
              </span>
              <Button
                variant="outline"
                size="sm"
                disabled={view.page >= pages}
                onClick={() => show({ ...view, page: view.page + 1 })}
              >
                Следующая
                <ChevronRight />
              </Button>
            </div>
          </nav>
        )}
      </div>
    </div>
  );
}

function EmptyArchive({ filtered }: { filtered: boolean }) {
  return (
    <div className="flex flex-col items-center gap-2 py-16 text-center">
      <FileArchive aria-hidden className="h-16 w-16 opacity-50" />
      <p className="text-lg font-medium">
        {filtered ? "Протоколы не найдены" : "Протоколов пока нет"}
      </p>
      <p className="text-sm text-muted-foreground">
        {filtered
          ? "Измените условия отбора"
          : "Здесь появится каждый протокол, созданный на странице шаблона"}
      </p>
    </div>
  );
}
