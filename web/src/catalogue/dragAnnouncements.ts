import type { Announcements, ScreenReaderInstructions } from "@dnd-kit/core";
import type { Group } from "@/api/groups";
import type { Template } from "@/api/templateConversion";
import { UNGROUPED } from "./groupKey";

export const dragInstructions: ScreenReaderInstructions = {
  draggable:
    "Чтобы переместить карточку, нажмите пробел или Enter. Стрелками выберите место, " +
    "пробелом или Enter поставьте карточку туда, Escape отменяет перемещение.",
};

interface Names {
  templates: readonly Template[];
  groups: readonly Group[];
}

function templateName(names: Names, id: string): string {
  return names.templates.find((template) => template.id === id)?.name ?? id;
}

function placeOf(names: Names, overId: string): string {
  if (overId.startsWith("drop-left-")) {
    return `перед шаблоном ${templateName(names, overId.slice("drop-left-".length))}`;
  }
  if (overId.startsWith("drop-right-")) {
    return `после шаблона ${templateName(names, overId.slice("drop-right-".length))}`;
  }
  if (overId === UNGROUPED) return "в конец раздела «Без группы»";
  const group = names.groups.find((candidate) => candidate.id === overId);
  return `в конец группы «${group?.name ?? overId}»`;
}

// Spoken by screen readers while a card is moved; `names` reads the page's current lists.
export function dragAnnouncements(names: () => Names): Announcements {
  const card = (id: string | number) => `Карточка ${templateName(names(), String(id))}`;
  return {
    onDragStart: ({ active }) => `${card(active.id)} взята.`,
    onDragOver: ({ active, over }) =>
      over
        ? `${card(active.id)}: место ${placeOf(names(), String(over.id))}.`
        : `${card(active.id)} вне мест для вставки.`,
    onDragEnd: ({ active, over }) =>
      over
        ? `${card(active.id)} поставлена ${placeOf(names(), String(over.id))}.`
        : `${card(active.id)} возвращена на место.`,
    onDragCancel: ({ active }) => `Перемещение отменено. ${card(active.id)} возвращена на место.`,
  };
}
