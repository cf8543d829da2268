import { createContext, useContext } from "react";
import type { Group } from "@/api/groups";
import type { Template } from "@/api/templateConversion";
import type { TemplateCardActions } from "./TemplateCard";
import type { GroupActions } from "./TemplateGroup";

// What the sections draw. It reaches them past the drag-and-drop context, so that a keystroke
// in the search redraws the sections without redrawing every drag hook under that context.
export interface SectionListValue {
  groups: readonly Group[];
  /** Cards by group id or `ungrouped`, filtered and ordered. */
  sections: ReadonlyMap<string, readonly Template[]>;
  /** Groups, or null for none, that hold templates, whatever the filters show. */
  groupsWithTemplates: ReadonlySet<string | null>;
  selectionMode: boolean;
  selectedIds: ReadonlySet<string>;
  filteredAttributeIds: ReadonlySet<string>;
  filtersActive: boolean;
  /** No group and no template at all. */
  nothingYet: boolean;
  getGroupExpanded: (groupId: string | null) => boolean;
  cardActions: TemplateCardActions;
  groupActions: GroupActions;
}

export const SectionListContext = createContext<SectionListValue | null>(null);

export function useSectionList(): SectionListValue {
  const value = useContext(SectionListContext);
  if (!value) throw new Error("useSectionList must be used within SectionListContext");
  return value;
}
