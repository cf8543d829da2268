import {
  ChevronDown,
  ChevronRight,
  Folder,
  FolderOpen,
  MoreVertical,
  PenLine,
  Plus,
  Trash2,
} from "lucide-react";
import { memo, useId, useRef, useState } from "react";
import type { Group } from "@/api/groups";
import type { Template } from "@/api/templateConversion";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { moveFocusInMenu } from "@/ui/menuKeys";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/popover";
import { sectionKeyOf } from "./groupKey";
import { GroupDropArea } from "./GroupDropArea";
import { CARD_GRID } from "./cardGrid";
import { PlainTemplateCard } from "./PlainTemplateCard";
import type { TemplateCardActions } from "./TemplateCard";
import { useFocusKeptAcrossRedraw } from "./useFocusKeptAcrossRedraw";
import { useNearViewport } from "./useNearViewport";

export interface GroupActions {
  onRenameGroup: (groupId: string) => void;
  onDeleteGroup: (groupId: string) => void;
  onCreateTemplate: (groupId: string | null) => void;
  onToggleExpanded: (groupId: string | null) => void;
}

interface TemplateGroupProps {
  /** None for the section of templates without a group. */
  group: Group | null;
  cards: readonly Template[];
  /** Whether the group holds any template at all, shown or hidden by the filters. */
  holdsTemplates: boolean;
  selectionMode: boolean;
  selectedIds: ReadonlySet<string>;
  filteredAttributeIds: ReadonlySet<string>;
  cardActions: TemplateCardActions;
  groupActions: GroupActions;
  expanded: boolean;
  /** The filters are active and left this section without cards. */
  showEmptyState?: boolean;
  /** Draw the cards before the section is known to be in view. */
  initiallyNear?: boolean;
}

// A section far from the window is only passed by, not read or dragged in: its cards are drawn
// plain, without the drag and drop hooks, menus and chips that cost most of a card's drawing.
const PlainCards = memo(function PlainCards({
  cards,
  selectionMode,
}: {
  cards: readonly Template[];
  selectionMode: boolean;
}) {
  return (
    <div className={CARD_GRID}>
      {cards.map((template) => (
        <PlainTemplateCard key={template.id} template={template} selectionMode={selectionMode} />
      ))}
    </div>
  );
});

function GroupMenu({
  group,
  canDelete,
  actions,
}: {
  group: Group;
  canDelete: boolean;
  actions: GroupActions;
}) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const entry = "flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-sm hover:bg-accent";
  const run = (action: (id: string) => void) => () => {
    setOpen(false);
    // The entry goes with the menu: the dialog it opens returns the focus to the menu's button.
    button.current?.focus();
    action(group.id);
  };
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          ref={button}
          variant="ghost"
          size="icon"
          className="h-8 w-8"
          aria-label={`Действия с группой ${group.name}`}
        >
          <MoreVertical />
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        className="w-48 p-1"
        aria-label={`Действия с группой ${group.name}`}
      >
        <div
          role="menu"
          aria-label={`Действия с группой ${group.name}`}
          onKeyDown={moveFocusInMenu}
        >
          <button
            type="button"
            role="menuitem"
            className={entry}
            onClick={run(actions.onRenameGroup)}
          >
            <PenLine className="h-4 w-4" /> Редактировать группу
          </button>
          {canDelete && (
            <button
              type="button"
              role="menuitem"
              className={cn(entry, "text-destructive hover:bg-destructive/10")}
              onClick={run(actions.onDeleteGroup)}
            >
              <Trash2 className="h-4 w-4" /> Удалить группу
            </button>
          )}
        </div>
      </PopoverContent>
    </Popover>
  );
}

export const TemplateGroup = memo(function TemplateGroup({
  group,
  cards,
  holdsTemplates,
  selectionMode,
  selectedIds,
  filteredAttributeIds,
  cardActions,
  groupActions,
  expanded,
  showEmptyState = false,
  initiallyNear = true,
}: TemplateGroupProps) {
  const headingId = useId();
  const sectionRef = useRef<HTMLElement>(null);
  const near = useNearViewport(sectionRef, initiallyNear);
  const focusKeeper = useFocusKeptAcrossRedraw(sectionRef, near);
  const title = group?.name ?? "Без группы";
  const groupId = group?.id ?? null;
  const filteredOut = showEmptyState && cards.length === 0;
  return (
    <section ref={sectionRef} aria-labelledby={headingId} className={cn(expanded && "mb-6")}>
      <div className="mb-3 flex min-h-[40px] items-center gap-2">
        <Button
          variant="ghost"
          size="icon"
          className="h-6 w-6"
          aria-expanded={expanded}
          aria-label={`${expanded ? "Свернуть" : "Развернуть"} группу ${title}`}
          onClick={() => groupActions.onToggleExpanded(groupId)}
        >
          {expanded ? <ChevronDown /> : <ChevronRight />}
        </Button>
        {expanded ? (
          <FolderOpen className="h-5 w-5 text-muted-foreground" aria-hidden />
        ) : (
          <Folder className="h-5 w-5 text-muted-foreground" aria-hidden />
        )}
        <h2 id={headingId} className="text-lg font-semibold">
          {title}
        </h2>
        <Badge
          variant="secondary"
          className={cn(filteredOut && "bg-amber-100 text-amber-800")}
          aria-label={`Шаблонов: ${cards.length}${filteredOut ? " (отфильтровано)" : ""}`}
        >
          {cards.length}
          {filteredOut && " (отфильтровано)"}
        </Badge>
        <div className="ml-auto flex items-center gap-2">
          {group && <GroupMenu group={group} canDelete={!holdsTemplates} actions={groupActions} />}
          <Button
            variant="outline"
            size="sm"
            aria-label={group ? `Создать шаблон в группе ${title}` : "Создать шаблон без группы"}
            onClick={() => groupActions.onCreateTemplate(groupId)}
          >
            <Plus /> Создать
          </Button>
        </div>
      </div>
      {expanded &&
        (filteredOut ? (
          <div className="py-8 text-center text-muted-foreground">
            <p className="font-medium">Нет результатов</p>
            <p className="text-sm">Попробуйте изменить фильтры</p>
          </div>
        ) : !near && cards.length > 0 ? (
          <div {...focusKeeper}>
            <PlainCards cards={cards} selectionMode={selectionMode} />
          </div>
        ) : (
          <GroupDropArea
            id={sectionKeyOf(groupId)}
            cards={cards}
            selectionMode={selectionMode}
            selectedIds={selectedIds}
            filteredAttributeIds={filteredAttributeIds}
            actions={cardActions}
          />
        ))}
    </section>
  );
});
