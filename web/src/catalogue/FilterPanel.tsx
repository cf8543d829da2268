import { Filter, X } from "lucide-react";
import { memo } from "react";
import type { Attribute } from "@/api/attributes";
import { Button } from "@/ui/button";
import {
  Sidebar,
  SidebarContent,
  SidebarGroup,
  SidebarGroupContent,
  SidebarGroupLabel,
  SidebarHeader,
  SidebarSeparator,
} from "@/ui/sidebar";
import { SuggestionInput } from "./SuggestionInput";
import { filtersActive, withAttributeFilter, type TemplateFilters } from "./templateFilters";

interface FilterPanelProps {
  filters: TemplateFilters;
  onFiltersChange: (filters: TemplateFilters) => void;
  onClear: () => void;
  nameSuggestions: readonly string[];
  attributes: readonly Attribute[];
  attributesLoading: boolean;
}

const NO_SUGGESTIONS: readonly string[] = [];

function ActiveAttributeFilters({
  filters,
  attributes,
  onRemove,
}: {
  filters: TemplateFilters;
  attributes: readonly Attribute[];
  onRemove: (attributeId: string) => void;
}) {
  const nameOf = (id: string) =>
    attributes.find((attribute) => attribute.id === id)?.name ?? "Неизвестный атрибут";
  return (
    <SidebarGroup>
      <SidebarGroupLabel>Активные фильтры</SidebarGroupLabel>
      <SidebarGroupContent>
        <ul className="space-y-1">
          {Object.entries(filters.attributes).map(([id, text]) => (
            <li key={id} className="flex items-center gap-1 px-2 text-sm">
              <span className="min-w-0 flex-1 truncate">
                {nameOf(id)}: <span className="font-medium">{text}</span>
              </span>
              <Button
                variant="ghost"
                size="icon"
                className="h-6 w-6"
                aria-label={`Убрать фильтр ${nameOf(id)}`}
                onClick={() => onRemove(id)}
              >
                <X />
              </Button>
            </li>
          ))}
        </ul>
      </SidebarGroupContent>
    </SidebarGroup>
  );
}

function AttributeInputs({
  filters,
  attributes,
  attributesLoading,
  onChange,
}: {
  filters: TemplateFilters;
  attributes: readonly Attribute[];
  attributesLoading: boolean;
  onChange: (attributeId: string, text: string) => void;
}) {
  if (attributesLoading || attributes.length === 0) {
    return (
      <SidebarGroup>
        <SidebarGroupLabel>Атрибуты</SidebarGroupLabel>
        <SidebarGroupContent className="px-2 text-muted-foreground">
          {attributesLoading ? "Загрузка атрибутов..." : "Атрибуты не настроены"}
        </SidebarGroupContent>
      </SidebarGroup>
    );
  }
  return (
    <SidebarGroup>
      <SidebarGroupContent className="space-y-3 px-2">
        {attributes.map((attribute) => (
          <SuggestionInput
            key={attribute.id}
            label={attribute.name}
            value={filters.attributes[attribute.id] ?? ""}
            onChange={(text) => onChange(attribute.id, text)}
            suggestions={NO_SUGGESTIONS}
          />
        ))}
      </SidebarGroupContent>
    </SidebarGroup>
  );
}

export const FilterPanel = memo(function FilterPanel({
  filters,
  onFiltersChange,
  onClear,
  nameSuggestions,
  attributes,
  attributesLoading,
}: FilterPanelProps) {
  const setAttribute = (id: string, text: string) =>
    onFiltersChange(withAttributeFilter(filters, id, text));
  const hasAttributeFilters = Object.keys(filters.attributes).length > 0;
  return (
    <Sidebar aria-label="Фильтры">
      <SidebarHeader className="flex-row items-center gap-2 border-b px-4 py-3">
        <Filter className="h-4 w-4" aria-hidden />
        <h2 className="font-semibold">Фильтры</h2>
        {filtersActive(filters) && (
          <Button variant="ghost" size="sm" className="ml-auto h-7" onClick={onClear}>
            <X /> Очистить
          </Button>
        )}
      </SidebarHeader>
      <SidebarContent>
        <SidebarGroup>
          <SidebarGroupLabel>Поиск по названию</SidebarGroupLabel>
          <SidebarGroupContent className="px-2">
            <SuggestionInput
              label=""
              ariaLabel="Поиск по названию"
              value={filters.name}
              onChange={(name) => onFiltersChange({ ...filters, name })}
              suggestions={nameSuggestions}
            />
          </SidebarGroupContent>
        </SidebarGroup>
        <SidebarSeparator />
        {hasAttributeFilters && (
          <>
            <ActiveAttributeFilters
              filters={filters}
              attributes={attributes}
              onRemove={(id) => setAttribute(id, "")}
            />
            <SidebarSeparator />
          </>
        )}
        <AttributeInputs
          filters={filters}
          attributes={attributes}
          attributesLoading={attributesLoading}
          onChange={setAttribute}
        />
      </SidebarContent>
    </Sidebar>
  );
});
