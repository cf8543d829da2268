import { getDailyConditions, getLaboratoryData, saveElementConditions } from "./conditionsData";
import {
  createDailyConditions,
  dailyConditionsPath,
  getDailyCondition,
  getLaboratory,
  listDailyConditions,
  listLaboratories,
  updateDailyConditions,
} from "./laboratories";
import { json, networkFailure, reply, sent, startMockApi, status } from "./mockApi";

startMockApi();

const body = { laboratory_id: "l1", measurement_date: "2025-03-05", conditions: { t: "21,5" } };
const record = { id: "d1", conditions: { t: "21,5" } };

it("sends reads without headers and writes as JSON", async () => {
  reply("GET", "/laboratories/", json({ laboratories: [{ id: "l1", name: "Лаб" }] }));
  reply("GET", "/laboratories/l1", json({ laboratory: { id: "l1", name: "Лаб" } }));
  reply("GET", "/daily-conditions/", json({ daily_conditions: [record] }));
  reply("GET", "/daily-conditions/d1", json({ daily_condition: record }));
  reply("POST", "/daily-conditions/", json({ id: "d2" }));
  reply("PATCH", "/daily-conditions/d1", json({ id: "d1" }));
  await expect(listLaboratories()).resolves.toEqual([{ id: "l1", name: "Лаб" }]);
  await expect(getLaboratory("l1")).resolves.toEqual({ id: "l1", name: "Лаб" });
  await expect(listDailyConditions({ laboratory_id: "l1" })).resolves.toEqual([record]);
  await expect(getDailyCondition("d1")).resolves.toEqual(record);
  await expect(createDailyConditions(body)).resolves.toBe("d2");
  await expect(updateDailyConditions("d1", body)).resolves.toBe("d1");
  expect(sent.map((r) => [r.method, r.path, r.contentType, r.body])).toEqual([
    ["GET", "/api/laboratories/", null, null],
    ["GET", "/api/laboratories/l1", null, null],
    ["GET", "/api/daily-conditions/?laboratory_id=l1", null, null],
    ["GET", "/api/daily-conditions/d1", null, null],
    ["POST", "/api/daily-conditions/", "application/json", body],
    ["PATCH", "/api/daily-conditions/d1", "application/json", body],
  ]);
});

it.each([
  [{}, "/daily-conditions/"],
  [{ laboratory_id: "", start_date: "2025-03-05" }, "/daily-conditions/?start_date=2025-03-05"],
  [
    { end_date: "2025-03-06", laboratory_id: "л 1", start_date: "2025-03-05" },
    "/daily-conditions/?laboratory_id=%D0%BB+1&start_date=2025-03-05&end_date=2025-03-06",
  ],
])("builds the daily-conditions query %j", (query, path) => {
  expect(dailyConditionsPath(query)).toBe(path);
});

describe("failures", () => {
  it.each([
    [
      "list laboratories",
      "GET",
      "/laboratories/",
      () => listLaboratories(),
      "Ошибка загрузки лабораторий",
    ],
    [
      "one laboratory",
      "GET",
      "/laboratories/l1",
      () => getLaboratory("l1"),
      "Ошибка получения лаборатории",
    ],
    [
      "list conditions",
      "GET",
      "/daily-conditions/",
      () => listDailyConditions({}),
      "Ошибка загрузки условий",
    ],
    [
      "one record",
      "GET",
      "/daily-conditions/d1",
      () => getDailyCondition("d1"),
      "Ошибка получения условия",
    ],
    [
      "update",
      "PATCH",
      "/daily-conditions/d1",
      () => updateDailyConditions("d1", body),
      "Ошибка обновления условий",
    ],
    [
      "create without a message",
      "POST",
      "/daily-conditions/",
      () => createDailyConditions(body),
      "Ошибка сохранения условий",
    ],
  ])("%s fails with its fixed text", async (_, method, path, call, message) => {
    reply(method, path, () => status(500));
    await expect(call()).rejects.toThrow(new Error(message));
  });

  it("creation passes on the backend's message", async () => {
    reply("POST", "/daily-conditions/", json({ message: "Дата в будущем" }, 422));
    await expect(createDailyConditions(body)).rejects.toThrow(new Error("Дата в будущем"));
  });

  it("a 404 on a single record means none", async () => {
    reply("GET", "/laboratories/l9", () => status(404));
    reply("GET", "/daily-conditions/d9", () => status(404));
    await expect(getLaboratory("l9")).resolves.toBeNull();
    await expect(getDailyCondition("d9")).resolves.toBeNull();
    await expect(getLaboratoryData("l9")).rejects.toThrow(new Error("Лаборатория не найдена"));
  });

  it("passes the browser's own error on a network failure", async () => {
    reply("GET", "/laboratories/", networkFailure);
    await expect(listLaboratories()).rejects.toThrow(/fetch/i);
  });
});

describe("composite operations", () => {
  it("getLaboratoryData gives the condition types, an empty list when there are none", async () => {
    const types = [{ id: "t", name: "Температура", unit: "°C" }];
    reply(
      "GET",
      "/laboratories/l1",
      json({ laboratory: { id: "l1", name: "Л", condition_types: types } }),
    );
    reply("GET", "/laboratories/l2", json({ laboratory: { id: "l2", name: "Л2" } }));
    expect((await getLaboratoryData("l1")).conditionTypes).toEqual(types);
    expect((await getLaboratoryData("l2")).conditionTypes).toEqual([]);
  });

  it("getDailyConditions asks for one day and takes the first record or none", async () => {
    reply("GET", "/daily-conditions/", json({ daily_conditions: [record, { id: "d2" }] }));
    await expect(getDailyConditions("l1", "2025-03-05")).resolves.toEqual(record);
    expect(sent[0].path).toBe(
      "/api/daily-conditions/?laboratory_id=l1&start_date=2025-03-05&end_date=2025-03-05",
    );
    reply("GET", "/daily-conditions/", json({ daily_conditions: [] }));
    await expect(getDailyConditions("l1", "2025-03-06")).resolves.toBeNull();
  });

  it.each([
    ["creates without an existing id", undefined, "POST", "/api/daily-conditions/"],
    ["updates the existing record", "d1", "PATCH", "/api/daily-conditions/d1"],
  ])("saveElementConditions %s and reads the record back", async (_, existing, method, path) => {
    reply("POST", "/daily-conditions/", json({ id: "d1" }));
    reply("PATCH", "/daily-conditions/d1", json({ id: "d1" }));
    reply("GET", "/daily-conditions/d1", json({ daily_condition: record }));
    const request = { laboratoryId: "l1", date: "2025-03-05", conditions: { t: "21,5" } };
    await expect(
      saveElementConditions({ ...request, existingConditionId: existing }),
    ).resolves.toEqual(record);
    expect(sent.map((r) => [r.method, r.path])).toEqual([
      [method, path],
      ["GET", "/api/daily-conditions/d1"],
    ]);
    expect(sent[0].body).toEqual(body);
  });

  it("saveElementConditions fails when the saved record cannot be read back", async () => {
    reply("POST", "/daily-conditions/", json({ id: "d1" }));
    reply("GET", "/daily-conditions/d1", () => status(404));
    await expect(
      saveElementConditions({ laboratoryId: "l1", date: "2025-03-05", conditions: {} }),
    ).rejects.toThrow(new Error("Ошибка получения сохраненных условий"));
  });
});
