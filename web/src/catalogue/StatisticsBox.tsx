import type { CatalogueStatistics } from "./templateFilters";

interface StatisticsBoxProps {
  statistics: CatalogueStatistics;
  attributeFilterCount: number;
}

export function StatisticsBox({ statistics, attributeFilterCount }: StatisticsBoxProps) {
  return (
    <div role="status" className="mb-6 rounded-lg border bg-muted/40 px-4 py-3 text-sm">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p>
          Показано <strong>{statistics.filteredTemplates}</strong> из {statistics.totalTemplates}{" "}
          шаблонов
        </p>
        <p className="flex gap-3 text-xs text-muted-foreground">
          <span>Групп с результатами: {statistics.groupsWithResults}</span>
          {statistics.emptyGroups > 0 && (
            <span className="text-amber-700">Пустых групп: {statistics.emptyGroups}</span>
          )}
        </p>
      </div>
      {attributeFilterCount > 0 && (
        <p className="mt-1 text-xs text-muted-foreground">
          Активных фильтров по атрибутам: {attributeFilterCount}
        </p>
      )}
    </div>
  );
}
