import { X } from "lucide-react";
import { useCallback, useDeferredValue, useMemo, useState } from "react";
import { useNavigate } from "react-router-dom";
import { isAdmin, logoutAdmin } from "@/app/adminAuth";
import { useCategoryContext } from "@/stores/CategoryProvider";
import { useGroupContext } from "@/stores/GroupProvider";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { Button } from "@/ui/button";
import { SidebarProvider } from "@/ui/sidebar";
import { useToast } from "@/ui/toast";
import { CatalogueListState } from "./CatalogueListState";
import { CatalogueDndContext } from "./CatalogueDndContext";
import { CatalogueHeader } from "./CatalogueHeader";
import { CatalogueTemplateDialogs } from "./CatalogueTemplateDialogs";
import { DeletedTemplatesDialog } from "./DeletedTemplatesDialog";
import { FilterPanel } from "./FilterPanel";
import { GroupDialogs } from "./GroupDialogs";
import type { OrderMove } from "./dropRules";
import { groupIdOf } from "./groupKey";
import { OrderSaveButton } from "./OrderSaveButton";
import { protocolPath } from "./protocolPath";
import { SectionListContext, type SectionListValue } from "./sectionListContext";
import { groupIntoSections } from "./sections";
import { StatisticsBox } from "./StatisticsBox";
import type { TemplateCardActions } from "./TemplateCard";
import type { GroupActions } from "./TemplateGroup";
import {
  catalogueStatistics,
  filterTemplates,
  filtersActive,
  nameSuggestions,
  NO_FILTERS,
} from "./templateFilters";
import { useFocusAfterCardRemoval } from "./useFocusAfterCardRemoval";
import { useOrderChanges } from "./useOrderChanges";
import { useStableSections } from "./useStableSections";
import { useTemplateDialogs } from "./useTemplateDialogs";

const DELETE_TEMPLATE_QUESTION =
  "Вы уверены, что хотите удалить этот шаблон? Администратор сможет восстановить его в разделе «Удалённые шаблоны».";
const DELETE_GROUP_QUESTION = "Вы уверены, что хотите удалить эту группу?";

function useSelection() {
  const [selectionMode, setSelectionMode] = useState(false);
  const [selectedIds, setSelectedIds] = useState<ReadonlySet<string>>(() => new Set());
  const toggle = useCallback((id: string) => {
    setSelectedIds((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  }, []);
  const leave = useCallback(() => {
    setSelectionMode(false);
    setSelectedIds(new Set());
  }, []);
  return { selectionMode, selectedIds, enter: () => setSelectionMode(true), leave, toggle };
}

// The set object changes only when the filtered attributes do, so the cards keep their chips.
function useFilteredAttributeIds(attributes: Readonly<Record<string, string>>) {
  const keys = Object.keys(attributes).join("\n");
  return useMemo(() => new Set(keys === "" ? [] : keys.split("\n")), [keys]);
}

async function logoutAndReload(): Promise<void> {
  try {
    await logoutAdmin();
  } catch (error) {
    console.error("Ошибка при выходе из режима администратора:", error);
  }
  window.location.reload();
}

export function TemplatesCatalogPage() {
  const navigate = useNavigate();
  const toast = useToast();
  const store = useTemplateContext();
  const { templates } = store;
  const { groups, deleteGroup } = useGroupContext();
  const { attributes, isLoading: attributesLoading } = useCategoryContext();
  const order = useOrderChanges(templates, groups);
  const working = order.getTemplatesWithChanges();
  const dialogs = useTemplateDialogs(working);
  const selection = useSelection();
  const [filters, setFilters] = useState(NO_FILTERS);
  const [renameGroupId, setRenameGroupId] = useState<string | null>(null);

  // The list follows the filters a moment later: the typed character shows at once, and the
  // sections and the statistics, which move the whole page, are drawn after it.
  const listFilters = useDeferredValue(filters);
  const clearFilters = useCallback(() => setFilters(NO_FILTERS), []);

  const filtered = useMemo(() => filterTemplates(working, listFilters), [working, listFilters]);
  const sections = useStableSections(useMemo(() => groupIntoSections(filtered), [filtered]));
  const active = filtersActive(listFilters);
  const statistics = useMemo(
    () => (active ? catalogueStatistics(working, filtered) : null),
    [active, working, filtered],
  );
  const suggestions = useMemo(() => nameSuggestions(templates), [templates]);
  const filteredAttributeIds = useFilteredAttributeIds(listFilters.attributes);
  const groupsWithTemplates = useMemo(() => new Set(working.map(groupIdOf)), [working]);

  // The stores' operations keep their identity, so the cards' actions do too, and a keystroke in
  // the search redraws no card.
  const { deleteTemplate: sendDelete, refetchTemplates } = store;
  const { openCopy, openEdit, openCreate } = dialogs;
  // Started without waiting; a failure is told, and the template stays in the list.
  const deleteTemplate = useCallback(
    (id: string) => {
      sendDelete(id).catch((error: Error) => {
        console.error("Ошибка при удалении шаблона:", error);
        toast.error(error.message);
      });
    },
    [sendDelete, toast],
  );
  const keepFocusAfterRemoval = useFocusAfterCardRemoval(templates);
  const cardActions = useMemo<TemplateCardActions>(
    () => ({
      onOpen: (id) => navigate(protocolPath(id)),
      onToggleSelect: selection.toggle,
      onCopy: openCopy,
      onEdit: openEdit,
      onDelete: (id) => {
        if (!window.confirm(DELETE_TEMPLATE_QUESTION)) return;
        keepFocusAfterRemoval(id);
        deleteTemplate(id);
      },
    }),
    [navigate, selection.toggle, openCopy, openEdit, deleteTemplate, keepFocusAfterRemoval],
  );
  const { applyOrderChange, toggleGroupExpanded } = order;
  const groupActions = useMemo<GroupActions>(
    () => ({
      onRenameGroup: setRenameGroupId,
      onDeleteGroup: (id) => {
        if (!window.confirm(DELETE_GROUP_QUESTION)) return;
        // The backend ungroups the group's templates, so the list is read again.
        deleteGroup(id).then(
          () => refetchTemplates(),
          (error: Error) => toast.error(error.message),
        );
      },
      onCreateTemplate: openCreate,
      onToggleExpanded: toggleGroupExpanded,
    }),
    [deleteGroup, refetchTemplates, toast, openCreate, toggleGroupExpanded],
  );

  // Nothing to show yet, or the list could not be read: not the same as an empty catalogue.
  const listUnavailable = templates.length === 0 && (store.isLoading || store.loadError !== null);

  const deleteSelection = () => {
    for (const id of selection.selectedIds) deleteTemplate(id);
    selection.leave();
  };

  const onMove = useCallback(
    (move: OrderMove) => applyOrderChange(move.templateId, move.newOrder, move.newGroupId),
    [applyOrderChange],
  );
  const sectionList = useMemo<SectionListValue>(
    () => ({
      groups,
      sections,
      groupsWithTemplates,
      selectionMode: selection.selectionMode,
      selectedIds: selection.selectedIds,
      filteredAttributeIds,
      filtersActive: active,
      nothingYet: groups.length === 0 && working.length === 0,
      getGroupExpanded: order.getGroupExpanded,
      cardActions,
      groupActions,
    }),
    [
      groups,
      sections,
      groupsWithTemplates,
      selection.selectionMode,
      selection.selectedIds,
      filteredAttributeIds,
      active,
      working.length,
      order.getGroupExpanded,
      cardActions,
      groupActions,
    ],
  );

  return (
    <SidebarProvider className="min-h-full">
      <FilterPanel
        filters={filters}
        onFiltersChange={setFilters}
        onClear={clearFilters}
        nameSuggestions={suggestions}
        attributes={attributes}
        attributesLoading={attributesLoading}
      />
      <div className="flex min-w-0 flex-1 flex-col bg-background">
        <CatalogueHeader
          admin={isAdmin()}
          onLogout={() => void logoutAndReload()}
          orderSave={
            <OrderSaveButton
              hasUnsavedChanges={order.hasUnsavedChanges}
              isSaving={order.isSaving}
              lastSaveError={order.lastSaveError}
              changedCount={order.changedCount}
              onClearError={order.clearError}
              onSave={() =>
                void order.saveOrderChanges(store.updateTemplateOrder, store.moveTemplateToGroup)
              }
            />
          }
          groupDialogs={
            <GroupDialogs renameGroupId={renameGroupId} onRenameGroupIdChange={setRenameGroupId} />
          }
          deletedTemplates={<DeletedTemplatesDialog />}
          selectionMode={selection.selectionMode}
          selectedCount={selection.selectedIds.size}
          canSelect={templates.length > 0}
          onEnterSelection={selection.enter}
          onLeaveSelection={selection.leave}
          onDeleteSelection={deleteSelection}
        />
        <div className="flex-1 p-6">
          {statistics && (
            <StatisticsBox
              statistics={statistics}
              attributeFilterCount={filteredAttributeIds.size}
            />
          )}
          {listUnavailable ? (
            <CatalogueListState error={store.loadError} onRetry={() => void refetchTemplates()} />
          ) : (
            <SectionListContext.Provider value={sectionList}>
              <CatalogueDndContext
                working={working}
                groups={groups}
                filteredAttributeIds={filteredAttributeIds}
                cardActions={cardActions}
                onMove={onMove}
              />
            </SectionListContext.Provider>
          )}
          {active && filtered.length === 0 && templates.length > 0 && (
            <div className="py-12 text-center">
              <p className="text-lg font-medium">Шаблоны не найдены</p>
              <p className="mb-4 text-muted-foreground">
                Ни один шаблон не соответствует заданным фильтрам
              </p>
              <Button variant="outline" onClick={clearFilters}>
                <X /> Сбросить все фильтры
              </Button>
            </div>
          )}
        </div>
      </div>
      <CatalogueTemplateDialogs
        dialogs={dialogs}
        groups={groups}
        attributesLoading={attributesLoading}
        hidden={selection.selectionMode}
      />
    </SidebarProvider>
  );
}
