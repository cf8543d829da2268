import type { Template } from "@/api/templateConversion";
import { groupIdOf, UNGROUPED } from "./groupKey";
import { nextOrderInGroup } from "./nextOrderInGroup";

// One template's order and group after a drop.
export interface OrderMove {
  templateId: string;
  newOrder: number;
  newGroupId: string | null;
}

const LEFT_EDGE = "drop-left-";
const RIGHT_EDGE = "drop-right-";
const ORDER_STEP = 1000;

export const leftEdgeId = (templateId: string) => `${LEFT_EDGE}${templateId}`;
export const rightEdgeId = (templateId: string) => `${RIGHT_EDGE}${templateId}`;

type Side = "left" | "right";

function edgeOf(overId: string): { side: Side; templateId: string } | null {
  if (overId.startsWith(LEFT_EDGE))
    return { side: "left", templateId: overId.slice(LEFT_EDGE.length) };
  if (overId.startsWith(RIGHT_EDGE)) {
    return { side: "right", templateId: overId.slice(RIGHT_EDGE.length) };
  }
  return null;
}

// Array.prototype.sort is stable, so equal orders keep the working list's sequence.
function cardsOfGroup(working: readonly Template[], groupId: string | null): Template[] {
  return working
    .filter((template) => groupIdOf(template) === groupId)
    .sort((a, b) => (a.order ?? 0) - (b.order ?? 0));
}

// Renumbers the whole group by its new sequence, so that later drops always find room.
function reorderWithinGroup(
  working: readonly Template[],
  dragged: Template,
  target: Template,
  side: Side,
): OrderMove[] {
  const groupId = groupIdOf(target);
  const cards = cardsOfGroup(working, groupId);
  const activeIndex = cards.indexOf(dragged);
  const targetIndex = cards.indexOf(target);
  if (activeIndex === targetIndex) return [];
  const rest = cards.filter((card) => card !== dragged);
  const insertIndex = rest.indexOf(target) + (side === "right" ? 1 : 0);
  rest.splice(insertIndex, 0, dragged);
  console.log("🔄 Reordering within group:", {
    groupId,
    activeIndex,
    targetIndex,
    insertIndex,
    position: side === "left" ? "before" : "after",
  });
  return rest.flatMap((card, index) => {
    const newOrder = (index + 1) * ORDER_STEP;
    return card.order === newOrder ? [] : [{ templateId: card.id, newOrder, newGroupId: groupId }];
  });
}

// Only the dragged card moves: it takes an order between its new neighbours.
function orderBesideCard(cards: readonly Template[], target: Template, side: Side): number {
  const index = cards.indexOf(target);
  if (side === "left") {
    if (index === 0) {
      const first = target.order ?? ORDER_STEP;
      return first > ORDER_STEP ? first / 2 : first - ORDER_STEP / 2;
    }
    return ((cards[index - 1].order ?? 0) + (target.order ?? ORDER_STEP)) / 2;
  }
  const current = target.order ?? ORDER_STEP;
  const next = cards[index + 1]?.order ?? current + 2 * ORDER_STEP;
  return (current + next) / 2;
}

function dropOnEdge(
  working: readonly Template[],
  dragged: Template,
  side: Side,
  targetId: string,
): OrderMove[] {
  const target = working.find((template) => template.id === targetId);
  if (!target) return [];
  const sourceGroupId = groupIdOf(dragged);
  const targetGroupId = groupIdOf(target);
  console.log("🎯 Drop on card edge:", {
    position: side,
    targetTemplateId: targetId,
    sourceGroupId,
    targetGroupId,
  });
  if (sourceGroupId === targetGroupId) return reorderWithinGroup(working, dragged, target, side);
  const newOrder = orderBesideCard(cardsOfGroup(working, targetGroupId), target, side);
  console.log("🔀 Moving between groups with edge positioning:", {
    sourceGroupId,
    targetGroupId,
    targetTemplateId: targetId,
    position: side,
    newOrder,
  });
  return [{ templateId: dragged.id, newOrder, newGroupId: targetGroupId }];
}

/**
 * The moves that dropping card `activeId` on droppable `overId` makes, on the working list (the
 * stored templates with the pending changes applied). `groupIds` are the groups of the store:
 * a drop on one of their card areas, or on the area without a group, sends the card to its end.
 */
export function movesForDrop(
  working: readonly Template[],
  activeId: string,
  overId: string | null,
  groupIds: ReadonlySet<string>,
): OrderMove[] {
  if (overId === null || overId === activeId) return [];
  const dragged = working.find((template) => template.id === activeId);
  if (!dragged) return [];
  const edge = edgeOf(overId);
  if (edge) return dropOnEdge(working, dragged, edge.side, edge.templateId);
  if (overId !== UNGROUPED && !groupIds.has(overId)) return [];
  const targetGroupId = overId === UNGROUPED ? null : overId;
  const newOrder = nextOrderInGroup(working, targetGroupId);
  console.log("🗂️ Moving to empty group:", { targetGroupId, newOrder });
  return [{ templateId: dragged.id, newOrder, newGroupId: targetGroupId }];
}
