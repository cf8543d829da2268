import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useState } from "react";
import type { Group } from "@/api/groups";
import type { Template } from "@/api/templateConversion";
import { apiPatchTemplate } from "@/api/templates";
import type { OrderMove } from "./dropRules";
import {
  loadExpandedState,
  saveExpandedState,
  withoutStaleKeys,
  type ExpandedState,
} from "./expandedState";
import { sectionKeyOf } from "./groupKey";
import {
  applyPendingChanges,
  recordOrderChange,
  saveFailureMessage,
  sendOrderChanges,
  type OrderChange,
  type OrderChanges,
} from "./orderChanges";
import { useLatest } from "./useLatest";

type UpdateOrder = (templateId: string, newOrder: number) => Promise<void>;
type MoveToGroup = (templateId: string, groupId: string | null) => Promise<void>;

const NO_CHANGES: OrderChanges = new Map();

// The text "ungroup" is how the backend is told to take a template out of every group.
async function patchGroupAndOrder(
  stored: Template | undefined,
  groupId: string | null,
  order: number,
): Promise<void> {
  if (!stored) throw new Error("Template not found");
  const body = { name: stored.name, group_id: groupId ?? "ungroup", order };
  console.log("🔧 Combined update (group + order):", { templateId: stored.id, ...body });
  console.log("Combined update successful:", await apiPatchTemplate(stored.id, body));
}

function useExpandedSections(groups: readonly Group[]) {
  const [stored, setStored] = useState<ExpandedState>(loadExpandedState);
  // Until the groups have loaded, no key can be told stale.
  const expanded = useMemo(
    () =>
      groups.length === 0
        ? stored
        : withoutStaleKeys(
            stored,
            groups.map((group) => group.id),
          ),
    [stored, groups],
  );
  useEffect(() => {
    if (expanded !== stored) saveExpandedState(expanded);
  }, [expanded, stored]);

  const getGroupExpanded = useCallback(
    (groupId: string | null) => expanded[sectionKeyOf(groupId)] ?? true,
    [expanded],
  );
  const toggleGroupExpanded = useCallback(
    (groupId: string | null) => {
      const key = sectionKeyOf(groupId);
      const next = { ...expanded, [key]: !(expanded[key] ?? true) };
      saveExpandedState(next);
      setStored(next);
    },
    [expanded],
  );
  return { getGroupExpanded, toggleGroupExpanded };
}

/** Pending card moves of the catalogue, their saving, and the sections' expanded state. */
export function useOrderChanges(templates: readonly Template[], groups: readonly Group[]) {
  const client = useQueryClient();
  const [changes, setChanges] = useState<OrderChanges>(NO_CHANGES);
  const [isSaving, setIsSaving] = useState(false);
  const [lastSaveError, setLastSaveError] = useState<string | null>(null);
  // Read by the stable operations below, so cards need not redraw when the list changes.
  const storedRef = useLatest(templates);
  const changesRef = useLatest(changes);

  const working = useMemo(() => applyPendingChanges(templates, changes), [templates, changes]);
  const getTemplatesWithChanges = useCallback(() => working, [working]);

  const findStored = useCallback(
    (id: string) => storedRef.current.find((template) => template.id === id),
    [storedRef],
  );

  const applyOrderChange = useCallback(
    (templateId: string, newOrder: number, newGroupId: string | null) => {
      const move: OrderMove = { templateId, newOrder, newGroupId };
      console.log("🔧 applyOrderChange called:", move);
      setChanges((current) => recordOrderChange(current, findStored(templateId), move));
    },
    [findStored],
  );

  // Changes recorded while the save runs are kept for the next one.
  const saveOrderChanges = useCallback(
    async (updateOrder: UpdateOrder, moveToGroup: MoveToGroup) => {
      const pending: OrderChange[] = [...changesRef.current.values()];
      if (pending.length === 0) return;
      console.log("💾 SAVING ORDER CHANGES START");
      console.log("📋 Changes to save:", pending);
      setIsSaving(true);
      setLastSaveError(null);
      try {
        await sendOrderChanges(
          pending,
          {
            updateOrder,
            moveToGroup,
            moveAndOrder: (id, groupId, order) =>
              patchGroupAndOrder(findStored(id), groupId, order),
          },
          () => client.invalidateQueries({ queryKey: ["templates"], exact: true }),
        );
        setChanges((current) => {
          const next = new Map(current);
          for (const change of pending) {
            if (next.get(change.templateId) === change) next.delete(change.templateId);
          }
          return next;
        });
        console.log("✅ SAVE ORDER CHANGES SUCCESS - all changes applied");
      } catch (error) {
        console.error("Ошибка при сохранении изменений:", error);
        setLastSaveError(saveFailureMessage(error));
      } finally {
        setIsSaving(false);
      }
    },
    [client, findStored, changesRef],
  );

  const clearError = useCallback(() => setLastSaveError(null), []);

  return {
    hasUnsavedChanges: changes.size > 0,
    changedCount: changes.size,
    isSaving,
    lastSaveError,
    getTemplatesWithChanges,
    applyOrderChange,
    saveOrderChanges,
    clearError,
    ...useExpandedSections(groups),
  };
}
