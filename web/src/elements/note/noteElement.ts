import { FileText } from "lucide-react";
import { elementTargetCells, sameValueInEveryCell } from "../cellValues";
import type { ElementTypeDefinition } from "../registry";
import { NoteEditor } from "./NoteEditor";
import { NotePreview } from "./NotePreview";
import { NoteRender } from "./NoteRender";

export const noteElement: ElementTypeDefinition<string> = {
  type: "note",
  label: "Заметка",
  icon: FileText,
  version: 1,
  defaultConfig: { content: "", name: "", targetCells: [] },
  getInitialValue: (element) => element.content ?? "",
  mapToCells: elementTargetCells,
  // The cells receive the Markdown source as written.
  mapToCellValues: (element, value) => sameValueInEveryCell(element, value ?? ""),
  Editor: NoteEditor,
  Preview: NotePreview,
  Render: NoteRender,
};
