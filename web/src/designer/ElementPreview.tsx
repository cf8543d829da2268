import { memo } from "react";
import { reportMissingElementType } from "@/elements/missingElementType";
import { getElementType } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";

// Memoised on the record, so that moving or selecting one element redraws no other preview.
export const ElementPreview = memo(function ElementPreview({
  element,
}: {
  element: InterfaceElement;
}) {
  const Preview = getElementType(element.type)?.Preview;
  if (!Preview) {
    reportMissingElementType(element.type);
    return null;
  }
  return <Preview config={element} />;
});
