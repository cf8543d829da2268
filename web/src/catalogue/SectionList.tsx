import { Plus } from "lucide-react";
import type { Group } from "@/api/groups";
import { Button } from "@/ui/button";
import { UNGROUPED } from "./groupKey";
import { useSectionList } from "./sectionListContext";
import { TemplateGroup } from "./TemplateGroup";

const NO_CARDS: never[] = [];
// Sections drawn with their cards at once, before the page knows what is in view.
const SECTIONS_DRAWN_FIRST = 3;

export function SectionList() {
  const view = useSectionList();
  const section = (group: Group | null, index: number) => {
    const cards = view.sections.get(group?.id ?? UNGROUPED) ?? NO_CARDS;
    return (
      <TemplateGroup
        key={group?.id ?? UNGROUPED}
        group={group}
        cards={cards}
        holdsTemplates={view.groupsWithTemplates.has(group?.id ?? null)}
        selectionMode={view.selectionMode}
        selectedIds={view.selectedIds}
        filteredAttributeIds={view.filteredAttributeIds}
        cardActions={view.cardActions}
        groupActions={view.groupActions}
        expanded={view.getGroupExpanded(group?.id ?? null)}
        showEmptyState={view.filtersActive && cards.length === 0}
        initiallyNear={index < SECTIONS_DRAWN_FIRST}
      />
    );
  };
  return (
    <>
      {view.groups.map(section)}
      {section(null, view.groups.length)}
      {view.nothingYet && (
        <div className="py-12 text-center">
          <p className="text-lg font-medium">Нет групп и шаблонов</p>
          <p className="mb-4 text-muted-foreground">Создайте группу или шаблон для начала работы</p>
          <Button onClick={() => view.groupActions.onCreateTemplate(null)}>
            <Plus /> Создать шаблон
          </Button>
        </div>
      )}
    </>
  );
}
