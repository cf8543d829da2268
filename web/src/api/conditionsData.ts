import {
  createDailyConditions,
  getDailyCondition,
  getLaboratory,
  listDailyConditions,
  updateDailyConditions,
  type ConditionType,
  type ConditionValues,
  type DailyConditionsRecord,
  type Laboratory,
} from "./laboratories";

export interface LaboratoryData {
  laboratory: Laboratory;
  conditionTypes: ConditionType[];
}

export interface SaveConditionsRequest {
  laboratoryId: string;
  date: string;
  conditions: ConditionValues;
  existingConditionId?: string;
}

export async function getLaboratoryData(laboratoryId: string): Promise<LaboratoryData> {
  const laboratory = await getLaboratory(laboratoryId);
  if (!laboratory) throw new Error("Лаборатория не найдена");
  return { laboratory, conditionTypes: laboratory.condition_types ?? [] };
}

// One laboratory has at most one record per day; the day is both ends of the range.
export async function getDailyConditions(
  laboratoryId: string,
  date: string,
): Promise<DailyConditionsRecord | null> {
  const records = await listDailyConditions({
    laboratory_id: laboratoryId,
    start_date: date,
    end_date: date,
  });
  return records[0] ?? null;
}

export async function saveElementConditions(
  request: SaveConditionsRequest,
): Promise<DailyConditionsRecord> {
  const body = {
    laboratory_id: request.laboratoryId,
    measurement_date: request.date,
    conditions: request.conditions,
  };
  const id = request.existingConditionId
    ? await updateDailyConditions(request.existingConditionId, body)
    : await createDailyConditions(body);
  const saved = await getDailyCondition(id);
  if (!saved) throw new Error("Ошибка получения сохраненных условий");
  return saved;
}
