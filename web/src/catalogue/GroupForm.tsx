import { Tag, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader } from "@/ui/card";
import { DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Separator } from "@/ui/separator";

interface GroupFormProps {
  title: ReactNode;
  description: string;
  initialName: string;
  submitText: string;
  SubmitIcon: LucideIcon;
  /** Receives the name without its leading and trailing blanks. */
  onSubmit: (name: string) => void;
  onCancel: () => void;
}

// Mounted afresh on every opening of its dialog, so it starts from the initial name.
export function GroupForm({
  title,
  description,
  initialName,
  submitText,
  SubmitIcon,
  onSubmit,
  onCancel,
}: GroupFormProps) {
  const [name, setName] = useState(initialName);
  const blank = name.trim() === "";
  return (
    <>
      <DialogHeader>
        <DialogTitle className="flex items-center gap-2">{title}</DialogTitle>
        <DialogDescription>{description}</DialogDescription>
      </DialogHeader>
      <Card>
        <CardHeader className="flex-row items-center gap-2 space-y-0 p-4 pb-2">
          <Tag className="h-4 w-4 text-blue-500" aria-hidden />
          <span className="font-medium">Название группы</span>
        </CardHeader>
        <CardContent className="space-y-2 p-4 pt-2">
          <Label htmlFor="group-name">Название</Label>
          <Input
            id="group-name"
            className="h-9"
            placeholder="Введите название группы"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </CardContent>
      </Card>
      <Separator />
      <div className="flex items-center justify-between gap-2">
        <span className="text-sm text-amber-700">{blank && "Заполните название группы"}</span>
        <div className="flex gap-2">
          <Button variant="outline" onClick={onCancel}>
            Отмена
          </Button>
          <Button className="min-w-[130px]" disabled={blank} onClick={() => onSubmit(name.trim())}>
            <SubmitIcon /> {submitText}
          </Button>
        </div>
      </div>
    </>
  );
}
