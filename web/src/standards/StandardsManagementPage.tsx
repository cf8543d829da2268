import { ArrowLeft, Loader2, Plus, Search, Weight } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router-dom";
import type { Standard, StandardInput } from "@/api/standards";
import {
  useCreateStandard,
  useDeleteStandard,
  useStandards,
  useUpdateStandard,
} from "@/api/standardQueries";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { DeleteStandardDialog } from "./DeleteStandardDialog";
import { StandardFormDialog } from "./StandardFormDialog";
import { StandardRow } from "./StandardRow";
import { matchesStandardSearch } from "./standardSearch";

export function StandardsManagementPage() {
  const standards = useStandards();
  const [search, setSearch] = useState("");
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState<Standard | null>(null);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const create = useCreateStandard();
  const update = useUpdateStandard();
  const remove = useDeleteStandard();

  if (standards.isPending) {
    return (
      <div className="flex h-full items-center justify-center gap-2 text-muted-foreground">
        <Loader2 aria-hidden className="h-6 w-6 animate-spin" />
        Загрузка эталонов...
      </div>
    );
  }
  if (standards.isError) {
    return (
      <div role="alert" className="flex h-full flex-col items-center justify-center gap-1">
        <p className="text-destructive">Ошибка загрузки эталонов</p>
        <p className="text-sm text-muted-foreground">{standards.error.message}</p>
      </div>
    );
  }

  const all = standards.data;
  const found = all.filter((standard) => matchesStandardSearch(standard, search));
  const deletingName = all.find((standard) => standard.id === deletingId)?.name ?? "";

  const createStandard = (input: StandardInput) =>
    create.mutate(input, { onSuccess: () => setCreating(false) });
  const updateStandard = (input: StandardInput) => {
    if (!editing) return;
    update.mutate({ id: editing.id, input }, { onSuccess: () => setEditing(null) });
  };
  const deleteStandard = () => {
    if (deletingId === null) return;
    remove.mutate(deletingId, { onSuccess: () => setDeletingId(null) });
  };

  return (
    <div className="flex h-full flex-col">
      <header className="flex items-center justify-between border-b bg-card px-6 py-3">
        <div className="flex items-center gap-2">
          {/* The catalogue opens this page in the same tab; the picker opens it in a new one. */}
          <Button variant="ghost" size="icon" asChild>
            <Link to="/templates" aria-label="К списку шаблонов">
              <ArrowLeft />
            </Link>
          </Button>
          <Weight aria-hidden className="h-5 w-5" />
          <h1 className="text-lg font-semibold">Управление эталонами</h1>
          <span className="text-muted-foreground">—</span>
          <span className="text-sm text-muted-foreground">Всего эталонов: {all.length}</span>
        </div>
        <Button onClick={() => setCreating(true)}>
          <Plus />
          Создать эталон
        </Button>
      </header>
      <div className="flex-1 space-y-6 overflow-auto p-6">
        <div className="relative max-w-md">
          <Search
            aria-hidden
            className="absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground"
          />
          <Input
            type="search"
            aria-label="Поиск эталонов"
            placeholder="Поиск эталонов..."
            className="pl-9"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
        {found.length > 0 ? (
          <ul aria-label="Эталоны" className="space-y-2">
            {found.map((standard) => (
              <StandardRow
                key={standard.id}
                standard={standard}
                onEdit={setEditing}
                onDelete={setDeletingId}
              />
            ))}
          </ul>
        ) : (
          <EmptyState search={search} />
        )}
      </div>
      <StandardFormDialog
        open={creating}
        isSaving={create.isPending}
        onSubmit={createStandard}
        onClose={() => setCreating(false)}
      />
      <StandardFormDialog
        key={editing?.id ?? ""}
        open={editing !== null}
        standard={editing ?? undefined}
        isSaving={update.isPending}
        onSubmit={updateStandard}
        onClose={() => setEditing(null)}
      />
      <DeleteStandardDialog
        open={deletingId !== null}
        name={deletingName}
        isDeleting={remove.isPending}
        onCancel={() => setDeletingId(null)}
        onConfirm={deleteStandard}
      />
    </div>
  );
}

function EmptyState({ search }: { search: string }) {
  return (
    <div className="flex flex-col items-center justify-center gap-2 py-16 text-center">
      <Weight aria-hidden className="h-16 w-16 opacity-50" />
      {search ? (
        <>
          <p className="text-lg font-medium">Эталоны не найдены</p>
          <p className="text-sm text-muted-foreground">
            Попробуйте изменить поисковый запрос &quot;{search}&quot;
          </p>
        </>
      ) : (
        <>
          <p className="text-lg font-medium">Эталоны не созданы</p>
          <p className="text-sm text-muted-foreground">
            Создайте свой первый эталон для начала работы
          </p>
        </>
      )}
    </div>
  );
}
