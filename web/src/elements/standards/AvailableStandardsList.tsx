import { forwardRef, memo, useRef, type HTMLAttributes } from "react";
import { FixedSizeList, type ListChildComponentProps } from "react-window";
import type { Standard } from "@/api/standards";
import { useRefocusAfterRemoval } from "../useRefocusAfterRemoval";
import { StandardDetails } from "./StandardDetails";

const ROW_HEIGHT = 38;
const LIST_HEIGHT = 384;
const OVERSCAN = 8;

interface AvailableStandardsListProps {
  standards: Standard[];
  atLimit: boolean;
  onChoose: (id: string) => void;
}

interface RowData extends AvailableStandardsListProps {
  chooseAt: (index: number) => void;
}

const ROW =
  "flex h-[34px] w-full items-center gap-2 rounded-md border px-2 text-left text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring";
const OPEN = `${ROW} hover:bg-accent`;
const AT_LIMIT = `${ROW} cursor-not-allowed text-muted-foreground opacity-60`;

function Row({ index, style, data }: ListChildComponentProps<RowData>) {
  const standard = data.standards[index];
  return (
    <li style={style}>
      <button
        type="button"
        aria-disabled={data.atLimit}
        data-row={index}
        onClick={() => data.chooseAt(index)}
        className={data.atLimit ? AT_LIMIT : OPEN}
      >
        <span aria-hidden className="h-4 w-4 shrink-0 rounded-sm border" />
        <span className="min-w-20 shrink-0 font-medium">{standard.protocol_name}</span>
        <span className="min-w-0 flex-1 truncate text-muted-foreground" title={standard.name}>
          {standard.name}
        </span>
        <StandardDetails standard={standard} />
      </button>
    </li>
  );
}

const ListElement = forwardRef<HTMLUListElement, HTMLAttributes<HTMLUListElement>>((props, ref) => (
  <ul ref={ref} {...props} />
));
ListElement.displayName = "AvailableStandardsListElement";

// Only the rows in view are drawn: a laboratory keeps hundreds of standards, and every keystroke
// in the search and every choice draws the list again. Tabbing onto the last drawn row scrolls it
// into view, which draws the next ones, so the keyboard still reaches every standard.
export const AvailableStandardsList = memo(function AvailableStandardsList(
  props: AvailableStandardsListProps,
) {
  const { standards, atLimit, onChoose } = props;
  const outer = useRef<HTMLDivElement>(null);
  // A chosen row leaves this list, so that several are chosen one after another.
  const removing = useRefocusAfterRemoval(standards, (index) =>
    outer.current?.querySelector<HTMLButtonElement>(`[data-row="${index}"]`)?.focus(),
  );
  const chooseAt = (index: number) => {
    if (!atLimit) removing(index);
    onChoose(standards[index].id);
  };

  return (
    <FixedSizeList
      outerRef={outer}
      height={Math.min(LIST_HEIGHT, standards.length * ROW_HEIGHT)}
      width="100%"
      itemCount={standards.length}
      itemSize={ROW_HEIGHT}
      itemData={{ ...props, chooseAt }}
      itemKey={(index, data) => data.standards[index].id}
      innerElementType={ListElement}
      overscanCount={OVERSCAN}
    >
      {Row}
    </FixedSizeList>
  );
});
