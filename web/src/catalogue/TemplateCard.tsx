import { PopoverAnchor } from "@radix-ui/react-popover";
import { Check, Copy, MoreVertical, Pencil, Trash2 } from "lucide-react";
import { memo, useMemo, useRef, useState, type MouseEvent } from "react";
import { Link } from "react-router-dom";
import type { Template } from "@/api/templateConversion";
import { Button } from "@/ui/button";
import { Card } from "@/ui/card";
import { cn } from "@/ui/cn";
import { moveFocusInMenu } from "@/ui/menuKeys";
import { Popover, PopoverContent } from "@/ui/popover";
import { attributeChips, type AttributeChip } from "./attributeChips";
import { CARD_TITLE } from "./cardGrid";
import { protocolPath } from "./protocolPath";

export interface TemplateCardActions {
  onOpen: (templateId: string) => void;
  onToggleSelect: (templateId: string) => void;
  onCopy: (templateId: string) => void;
  onEdit: (templateId: string) => void;
  onDelete: (templateId: string) => void;
}

interface TemplateCardProps {
  template: Template;
  selectionMode: boolean;
  selected: boolean;
  /** Attributes the catalogue is filtered by, whose values the card shows as chips. */
  filteredAttributeIds: ReadonlySet<string>;
  actions: TemplateCardActions;
}

const stop = (event: MouseEvent) => event.stopPropagation();

function ChipBox({ chip }: { chip: AttributeChip }) {
  return (
    <div
      className={cn(
        "flex items-start justify-between gap-2 rounded px-2 py-1 text-xs",
        chip.filtered ? "bg-primary/10 text-primary" : "bg-muted text-muted-foreground",
      )}
    >
      <span className="shrink-0 font-bold">{chip.label}</span>
      <span className="min-w-0 break-all text-right">{chip.value}</span>
    </div>
  );
}

// The menu's popover is mounted only while open: a thousand cards each holding one cost more to
// draw than all their other parts.
function CardMenu({ template, actions }: { template: Template; actions: TemplateCardActions }) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const run = (action: (id: string) => void) => (event: MouseEvent) => {
    event.stopPropagation();
    setOpen(false);
    // The entry goes with the menu: the dialog it opens returns the focus to the menu's button.
    button.current?.focus();
    action(template.id);
  };
  const entry = "flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-sm hover:bg-accent";
  const label = `Действия с шаблоном ${template.name}`;
  return (
    <>
      <Button
        ref={button}
        variant="ghost"
        size="icon"
        className={cn(
          "absolute right-1 top-1 h-7 w-7 opacity-0 focus-visible:opacity-100 group-hover:opacity-100",
          open && "opacity-100",
        )}
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={(event) => {
          event.stopPropagation();
          setOpen((current) => !current);
        }}
      >
        <MoreVertical />
      </Button>
      {open && (
        <Popover open onOpenChange={setOpen}>
          <PopoverAnchor virtualRef={button} />
          <PopoverContent
            align="end"
            className="w-48 p-1"
            aria-label={label}
            onClick={stop}
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              button.current?.focus();
            }}
            onInteractOutside={(event) => {
              if (button.current?.contains(event.target as Node)) event.preventDefault();
            }}
          >
            <div role="menu" aria-label={label} onKeyDown={moveFocusInMenu}>
              <button type="button" role="menuitem" className={entry} onClick={run(actions.onEdit)}>
                <Pencil className="h-4 w-4" /> Редактировать
              </button>
              <button type="button" role="menuitem" className={entry} onClick={run(actions.onCopy)}>
                <Copy className="h-4 w-4" /> Копировать
              </button>
              <div role="separator" className="my-1 h-px bg-border" />
              <button
                type="button"
                role="menuitem"
                className={cn(entry, "text-destructive hover:bg-destructive/10")}
                onClick={run(actions.onDelete)}
              >
                <Trash2 className="h-4 w-4" /> Удалить
              </button>
            </div>
          </PopoverContent>
        </Popover>
      )}
    </>
  );
}

export const TemplateCard = memo(function TemplateCard({
  template,
  selectionMode,
  selected,
  filteredAttributeIds,
  actions,
}: TemplateCardProps) {
  const chips = useMemo(
    () => attributeChips(template.attributes, filteredAttributeIds),
    [template.attributes, filteredAttributeIds],
  );
  const onClick = () =>
    selectionMode ? actions.onToggleSelect(template.id) : actions.onOpen(template.id);
  return (
    <Card
      role="article"
      aria-label={`Шаблон ${template.name}`}
      className={cn(
        "group relative flex min-h-[160px] cursor-pointer flex-col justify-between gap-3 p-4 transition-shadow",
        !selectionMode && "hover:border-primary/30 hover:shadow-md",
        selected && "border-primary ring-2 ring-primary ring-offset-2",
      )}
      onClick={onClick}
    >
      <h3 className={CARD_TITLE} title={template.name}>
        {selectionMode ? (
          template.name
        ) : (
          <Link
            to={protocolPath(template.id)}
            className="hover:underline"
            draggable={false}
            onClick={stop}
          >
            {template.name}
          </Link>
        )}
      </h3>
      {chips.length > 0 && (
        <div className="flex flex-col gap-1">
          {chips.map((chip) => (
            <ChipBox key={`${chip.attributeId}-${chip.filtered}`} chip={chip} />
          ))}
        </div>
      )}
      {selectionMode ? (
        <button
          type="button"
          role="checkbox"
          aria-checked={selected}
          aria-label={`Выбрать шаблон ${template.name}`}
          className={cn(
            "absolute right-2 top-2 flex h-5 w-5 items-center justify-center rounded border border-primary",
            selected && "bg-primary text-primary-foreground",
          )}
          onClick={(event) => {
            event.stopPropagation();
            actions.onToggleSelect(template.id);
          }}
        >
          {selected && <Check className="h-4 w-4" />}
        </button>
      ) : (
        <CardMenu template={template} actions={actions} />
      )}
    </Card>
  );
});
