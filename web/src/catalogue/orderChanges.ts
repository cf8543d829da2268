import type { Template } from "@/api/templateConversion";
import type { OrderMove } from "./dropRules";

// One pending change of a template's place, against the place the store holds.
export interface OrderChange {
  templateId: string;
  newOrder: number;
  originalOrder: number;
  newGroupId: string | null;
  originalGroupId: string | null;
}

export type OrderChanges = ReadonlyMap<string, OrderChange>;

const NO_ORDER_LAST = Number.MAX_SAFE_INTEGER;

/**
 * Records a move against the stored template, or drops the pending change when the move brings
 * the template back to its stored place. Returns the same map when nothing changes.
 */
export function recordOrderChange(
  changes: OrderChanges,
  stored: Template | undefined,
  move: OrderMove,
): OrderChanges {
  if (!stored) {
    console.log("❌ Template not found for applyOrderChange:", move.templateId);
    return changes;
  }
  const originalOrder = stored.order ?? 0;
  const originalGroupId = stored.group_id;
  const next = new Map(changes);
  if (move.newOrder === originalOrder && move.newGroupId === originalGroupId) {
    console.log("🔄 No changes detected, removing from changes map");
    if (!next.delete(move.templateId)) return changes;
  } else {
    const change: OrderChange = { ...move, originalOrder, originalGroupId };
    console.log("💾 Storing order change:", change);
    next.set(move.templateId, change);
  }
  console.log("📈 Current changes map size:", next.size);
  return next;
}

/** The stored templates with the pending changes applied, by ascending order, unordered last. */
export function applyPendingChanges(
  templates: readonly Template[],
  changes: OrderChanges,
): Template[] {
  const working = templates.map((template) => {
    const change = changes.get(template.id);
    if (!change) return template;
    return { ...template, order: change.newOrder, group_id: change.newGroupId };
  });
  return working.sort((a, b) => (a.order ?? NO_ORDER_LAST) - (b.order ?? NO_ORDER_LAST));
}

export interface SaveOperations {
  /** Sets a stored template's order. */
  updateOrder: (templateId: string, newOrder: number) => Promise<void>;
  /** Moves a stored template to a group, or out of every group for null. */
  moveToGroup: (templateId: string, groupId: string | null) => Promise<void>;
  /** Sets group and order in one request; the caller reloads the list after the step. */
  moveAndOrder: (templateId: string, groupId: string | null, newOrder: number) => Promise<void>;
}

function kindOf(change: OrderChange): "group" | "combined" | "order" {
  const groupChanged = change.newGroupId !== change.originalGroupId;
  const orderChanged = change.newOrder !== change.originalOrder;
  if (groupChanged) return orderChanged ? "combined" : "group";
  return "order";
}

/**
 * Sends the changes in three steps, each step's requests together: group moves, then moves
 * with a new order, then new orders. A failing step ends the save before the next one is sent.
 */
export async function sendOrderChanges(
  changes: readonly OrderChange[],
  operations: SaveOperations,
  afterCombinedStep: () => Promise<unknown>,
): Promise<void> {
  const ofKind = (kind: ReturnType<typeof kindOf>) => changes.filter((c) => kindOf(c) === kind);
  await Promise.all(ofKind("group").map((c) => operations.moveToGroup(c.templateId, c.newGroupId)));
  const combined = ofKind("combined");
  await Promise.all(
    combined.map((c) => operations.moveAndOrder(c.templateId, c.newGroupId, c.newOrder)),
  );
  if (combined.length > 0) await afterCombinedStep();
  await Promise.all(
    ofKind("order").map(async (c) => {
      try {
        await operations.updateOrder(c.templateId, c.newOrder);
        console.log(`Successfully updated order for template ${c.templateId}`);
      } catch (error) {
        console.error(`Failed to update order for template ${c.templateId}:`, error);
        throw error;
      }
    }),
  );
}

export function saveFailureMessage(error: unknown): string {
  return error instanceof Error ? error.message : "Неизвестная ошибка при сохранении изменений";
}
