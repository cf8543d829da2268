import { memo } from "react";
import { Link } from "react-router-dom";
import type { Template } from "@/api/templateConversion";
import { CARD_TITLE } from "./cardGrid";
import { protocolPath } from "./protocolPath";

interface PlainTemplateCardProps {
  template: Template;
  selectionMode: boolean;
}

// A card of a section far from the window: its size and its name, so that the page keeps its
// length and the browser's search (or a link to the protocol page) still finds it. The section
// draws its full cards as soon as it comes near.
export const PlainTemplateCard = memo(function PlainTemplateCard({
  template,
  selectionMode,
}: PlainTemplateCardProps) {
  return (
    <div
      role="article"
      aria-label={`Шаблон ${template.name}`}
      className="min-h-[160px] rounded-lg border bg-card p-4 text-card-foreground shadow-sm"
    >
      <h3 className={CARD_TITLE} title={template.name}>
        {selectionMode ? (
          template.name
        ) : (
          <Link to={protocolPath(template.id)} className="hover:underline" draggable={false}>
            {template.name}
          </Link>
        )}
      </h3>
    </div>
  );
});
