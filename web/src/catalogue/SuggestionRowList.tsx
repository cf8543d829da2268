import { memo, useEffect, useRef } from "react";
import { FixedSizeList, type ListChildComponentProps } from "react-window";
import { cn } from "@/ui/cn";
import { NO_ROW } from "./suggestionRows";

const ROW_HEIGHT = 32;
const LIST_HEIGHT = 240;

interface SuggestionRowListProps {
  id: string;
  label: string;
  rows: readonly string[];
  highlighted: number;
  onHighlight: (index: number) => void;
  onChoose: (row: string) => void;
}

type RowData = Omit<SuggestionRowListProps, "label">;

function Row({ index, style, data }: ListChildComponentProps<RowData>) {
  const row = data.rows[index];
  return (
    <div
      id={`${data.id}-${index}`}
      role="option"
      aria-selected={index === data.highlighted}
      style={style}
      // Names that differ only past the cut are told apart by the tooltip.
      title={row}
      className={cn(
        "cursor-pointer truncate px-3 py-1.5 text-sm hover:bg-accent hover:text-accent-foreground",
        index === data.highlighted && "bg-accent text-accent-foreground",
      )}
      onMouseEnter={() => data.onHighlight(index)}
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => data.onChoose(row)}
    >
      {row}
    </div>
  );
}

// Only the rows in view are drawn: the name search offers every template's name, a thousand of
// them, and each keystroke draws the list again.
export const SuggestionRowList = memo(function SuggestionRowList(props: SuggestionRowListProps) {
  const list = useRef<FixedSizeList<RowData>>(null);
  useEffect(() => {
    if (props.highlighted !== NO_ROW) list.current?.scrollToItem(props.highlighted);
  }, [props.highlighted]);
  return (
    <div
      id={props.id}
      role="listbox"
      aria-label={props.label}
      className="absolute z-50 mt-1 w-full overflow-hidden rounded-md border bg-popover py-1 text-popover-foreground shadow-md"
    >
      <FixedSizeList
        ref={list}
        height={Math.min(LIST_HEIGHT, props.rows.length * ROW_HEIGHT)}
        width="100%"
        itemCount={props.rows.length}
        itemSize={ROW_HEIGHT}
        itemData={props}
      >
        {Row}
      </FixedSizeList>
    </div>
  );
});
