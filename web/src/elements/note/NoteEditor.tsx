import { useId, useRef, useState } from "react";
import { Label } from "@/ui/label";
import type { ElementEditorProps } from "../registry";
import { MarkdownToolbar } from "./MarkdownToolbar";

export function NoteEditor({ config, onChange }: ElementEditorProps) {
  const [content, setContent] = useState(config.content ?? "");
  const editor = useRef<HTMLTextAreaElement>(null);
  const areaId = useId();

  function change(next: string) {
    setContent(next);
    onChange({ ...config, content: next });
  }

  return (
    <div className="space-y-2">
      <Label htmlFor={areaId}>Markdown содержимое</Label>
      <div className="overflow-hidden rounded-md border">
        <MarkdownToolbar editor={editor} onInsert={change} />
        <textarea
          id={areaId}
          ref={editor}
          value={content}
          placeholder="Введите markdown текст..."
          onChange={(event) => change(event.target.value)}
          className="block min-h-[300px] w-full resize-none border-0 bg-background p-3 font-mono text-sm placeholder:text-muted-foreground focus-visible:outline-none"
        />
      </div>
    </div>
  );
}
