import { Eye } from "lucide-react";
import { ElementCaption } from "@/elements/ElementCaption";
import { MissingElementPreview } from "@/elements/MissingElementNotice";
import { getElementType } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import type { ElementForm } from "./elementForm";

export function ElementPreviewPane({ form }: { form: ElementForm }) {
  const Preview = getElementType(form.type)?.Preview;
  return (
    <Card className="lg:sticky lg:top-0">
      <CardHeader className="p-4">
        <CardTitle className="flex items-center gap-2 text-base">
          <Eye aria-hidden className="h-4 w-4 text-green-600" />
          Предпросмотр элемента
        </CardTitle>
      </CardHeader>
      <CardContent className="p-4 pt-0">
        <div className="relative min-h-[200px] rounded-md border bg-white p-4">
          {Preview ? (
            <Preview config={form as InterfaceElement} />
          ) : (
            <>
              <ElementCaption name={form.label} required={form.required} />
              <MissingElementPreview type={form.type} />
            </>
          )}
        </div>
      </CardContent>
    </Card>
  );
}
