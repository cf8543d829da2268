import { Copy, Tag, Type, type LucideIcon } from "lucide-react";
import type { AttributeValueEntry } from "@/api/attributes";
import type { Group } from "@/api/groups";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader } from "@/ui/card";
import { Checkbox } from "@/ui/checkbox";
import { cn } from "@/ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Separator } from "@/ui/separator";
import { AttributeValuesForm } from "./AttributeValuesForm";

const NO_GROUP = "no-group";

export interface TemplateDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: string;
  TitleIcon: LucideIcon;
  /** Text colour class of the title icon and of the name card's icon. */
  iconColor: string;
  name: string;
  onNameChange: (name: string) => void;
  attributeValues: readonly AttributeValueEntry[];
  onAttributeValuesChange: (values: AttributeValueEntry[]) => void;
  attributesLoading: boolean;
  onSubmit: () => void | Promise<void>;
  submitText: string;
  SubmitIcon: LucideIcon;
  submitDisabled: boolean;
  nameLabel?: string;
  selectedGroupId?: string | null;
  onGroupChange?: (groupId: string | null) => void;
  showGroupSelector?: boolean;
  groups?: readonly Group[];
  showCopyOptions?: boolean;
  copyFirstSheetEmpty?: boolean;
  onCopyFirstSheetEmptyChange?: (value: boolean) => void;
}

function GroupSelect({
  groups,
  selectedGroupId,
  onGroupChange,
}: {
  groups: readonly Group[];
  selectedGroupId: string | null;
  onGroupChange: (groupId: string | null) => void;
}) {
  return (
    <div className="space-y-1">
      <Label id="template-group-label" className="text-xs text-muted-foreground">
        Группа
      </Label>
      <Select
        value={selectedGroupId ?? NO_GROUP}
        onValueChange={(value) => onGroupChange(value === NO_GROUP ? null : value)}
      >
        {/* A long group name is cut inside the card, whole in the tooltip, so that the dialog
            never scrolls sideways. */}
        <SelectTrigger
          className="h-9 max-w-full [&>span]:min-w-0"
          aria-labelledby="template-group-label"
          title={groups.find((group) => group.id === selectedGroupId)?.name}
        >
          <SelectValue placeholder="Выберите группу" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NO_GROUP}>
            <span className="flex items-center gap-2 text-muted-foreground">
              <span className="h-2 w-2 rounded-full bg-muted-foreground" aria-hidden />
              Без группы
            </span>
          </SelectItem>
          {groups.map((group) => (
            <SelectItem key={group.id} value={group.id}>
              <span className="flex min-w-0 items-center gap-2">
                <span className="h-2 w-2 shrink-0 rounded-full bg-primary" aria-hidden />
                <span className="truncate">{group.name}</span>
              </span>
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}

function CopyOptions({
  checked,
  onChange,
}: {
  checked: boolean;
  onChange?: (value: boolean) => void;
}) {
  return (
    <Card>
      <CardHeader className="flex-row items-center gap-2 space-y-0 p-4 pb-2">
        <Copy className="h-4 w-4 text-blue-500" aria-hidden />
        <span className="font-medium">Опции копирования</span>
      </CardHeader>
      <CardContent className="space-y-1 p-4 pt-2">
        <div className="flex items-center gap-2">
          <Checkbox
            id="copy-first-sheet-empty"
            checked={checked}
            onCheckedChange={(state) => onChange?.(state === true)}
          />
          <Label htmlFor="copy-first-sheet-empty" className="cursor-pointer">
            Не копировать левый лист
          </Label>
        </div>
        <p className="text-xs text-muted-foreground">
          При включении этой опции левый лист шаблона будет пустым в копии
        </p>
      </CardContent>
    </Card>
  );
}

// The page owns every value shown here and decides what a submit does.
export function TemplateDialog(props: TemplateDialogProps) {
  const { TitleIcon, SubmitIcon, nameLabel = "Название шаблона" } = props;
  const label = nameLabel.toLowerCase();
  const submit = () => {
    Promise.resolve(props.onSubmit()).catch((error) =>
      console.error("Ошибка при выполнении операции:", error),
    );
  };
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      <DialogContent className="max-h-[90vh] max-w-[42rem]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2 text-lg">
            <TitleIcon className={cn("h-5 w-5", props.iconColor)} aria-hidden />
            {props.title}
          </DialogTitle>
          <DialogDescription>{props.description}</DialogDescription>
        </DialogHeader>
        <div className="max-h-[50vh] space-y-4 overflow-y-auto pr-1">
          <Card>
            <CardHeader className="flex-row items-center gap-2 space-y-0 p-4 pb-2">
              <Type className={cn("h-4 w-4", props.iconColor)} aria-hidden />
              <Label htmlFor="template-name" className="font-medium">
                {nameLabel}
              </Label>
            </CardHeader>
            <CardContent className="space-y-3 p-4 pt-2">
              <Input
                id="template-name"
                className="h-9"
                placeholder={`Введите ${label}`}
                value={props.name}
                onChange={(event) => props.onNameChange(event.target.value)}
              />
              {props.showGroupSelector && props.onGroupChange && (
                <GroupSelect
                  groups={props.groups ?? []}
                  selectedGroupId={props.selectedGroupId ?? null}
                  onGroupChange={props.onGroupChange}
                />
              )}
            </CardContent>
          </Card>
          <Card>
            <CardHeader className="flex-row items-center gap-2 space-y-0 p-4 pb-2">
              <Tag className="h-4 w-4 text-purple-500" aria-hidden />
              <span className="font-medium">Атрибуты шаблона</span>
            </CardHeader>
            <CardContent className="p-4 pt-2">
              {props.attributesLoading ? (
                <p className="text-center text-sm text-muted-foreground">Загрузка атрибутов...</p>
              ) : (
                <AttributeValuesForm
                  values={props.attributeValues}
                  onChange={props.onAttributeValuesChange}
                />
              )}
            </CardContent>
          </Card>
          {props.showCopyOptions && (
            <CopyOptions
              checked={props.copyFirstSheetEmpty ?? false}
              onChange={props.onCopyFirstSheetEmptyChange}
            />
          )}
        </div>
        <Separator className="my-4" />
        <div className="flex items-center justify-between gap-2">
          <span className="text-sm text-amber-700">
            {props.name.trim() === "" && `Заполните ${label}`}
          </span>
          <div className="flex gap-2">
            <Button variant="outline" onClick={() => props.onOpenChange(false)}>
              Отмена
            </Button>
            <Button className="min-w-[130px]" disabled={props.submitDisabled} onClick={submit}>
              <SubmitIcon /> {props.submitText}
            </Button>
          </div>
        </div>
      </DialogContent>
    </Dialog>
  );
}
