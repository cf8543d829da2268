// Round trips of the smaller resources through the real server and backend.
import { readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { apiCreateAttribute, apiListAttributes } from "./attributes";
import { getDailyConditions, getLaboratoryData, saveElementConditions } from "./conditionsData";
import { getFileData, getLatestTemplateFile, listTemplateFiles, uploadTemplateFile } from "./files";
import { apiCreateGroup, apiDeleteGroup, apiListGroups, apiUpdateGroup } from "./groups";
import {
  createDailyConditions,
  getDailyCondition,
  getLaboratory,
  listLaboratories,
} from "./laboratories";
import { withLiveServers } from "./liveServers";
import { requestProtocol } from "./protocols";
import { createSheet, listTemplateSheets, updateSheet } from "./sheets";
import { createStandard, deleteStandard, getStandards, updateStandard } from "./standards";
import { apiCreateTemplate } from "./templates";

withLiveServers();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const workbookFixture = fileURLToPath(
  new URL("../../../backend/testdata/template.xlsx", import.meta.url),
);

async function newTemplate(name: string): Promise<string> {
  return (await apiCreateTemplate({ name, elements: {} })).id;
}

describe("groups", () => {
  it("creates, renames and deletes a group", async () => {
    const { id } = await apiCreateGroup({ name: "Манометры" });
    expect(typeof id).toBe("string");
    await apiUpdateGroup(id, { name: "Манометры и вакуумметры" });
    const listed = (await apiListGroups()).groups.find((group) => group.id === id);
    expect(listed).toMatchObject({ id, name: "Манометры и вакуумметры" });
    expect(typeof listed?.order).toBe("number");
    await apiDeleteGroup(id);
    expect((await apiListGroups()).groups.some((group) => group.id === id)).toBe(false);
  });
});

describe("attribute definitions", () => {
  it("creates a definition and lists it in the backend's order", async () => {
    const { id } = await apiCreateAttribute({ name: "Номер в реестре", is_required: false });
    expect(await apiListAttributes()).toContainEqual({
      id,
      name: "Номер в реестре",
      is_required: false,
    });
  });
});

describe("standards", () => {
  const input = {
    name: "Гиря 1 кг",
    protocol_name: "Гиря Г-1",
    registry_number: "12345-67",
    range: "1 кг",
    accuracy: "F1",
    valid_until: "2027-01-31",
  };

  it("creates, changes and deletes a standard", async () => {
    await createStandard(input);
    const created = (await getStandards()).standards?.find((s) => s.name === input.name);
    expect(created).toMatchObject(input);
    await updateStandard(created!.id, { ...input, accuracy: "E2" });
    expect((await getStandards()).standards).toContainEqual({
      ...input,
      id: created!.id,
      accuracy: "E2",
    });
    await deleteStandard(created!.id);
    expect((await getStandards()).standards?.some((s) => s.id === created!.id)).toBe(false);
  });
});

describe("saved sheets", () => {
  it("creates, lists by template and updates sheets, keeping the key order of cells", async () => {
    const templateId = await newTemplate("Листы");
    const other = await newTemplate("Другой");
    const cells = { C3: "=L!A1*2", A1: 5, B2: "текст", A10: true };
    const { id } = await createSheet({ name: "R", cells, template_id: templateId });
    await createSheet({ name: "L", cells: { A1: 1 }, template_id: other });
    const { sheets } = await listTemplateSheets(templateId);
    expect(sheets).toMatchObject([{ id, name: "R", cells, template_id: templateId }]);
    expect(Object.keys(sheets[0].cells)).toEqual(["C3", "A1", "B2", "A10"]);
    await updateSheet(id, { cells: {} });
    expect((await listTemplateSheets(templateId)).sheets[0].cells).toEqual({});
  });

  it("passes the backend's reason for a refused creation to the console", async () => {
    const templateId = await newTemplate("Дубль");
    await createSheet({ name: "L", cells: { A1: 1 }, template_id: templateId });
    await expect(createSheet({ name: "L", cells: {}, template_id: templateId })).rejects.toThrow(
      "Ошибка при создании листа на сервере",
    );
    expect(console.error).toHaveBeenCalledWith("❌ Детали ошибки сервера:", expect.anything());
  });
});

describe("Excel files and protocols", () => {
  it("uploads a workbook, finds it as the latest file, reads its cells and makes a protocol", async () => {
    const templateId = await newTemplate("Файлы");
    const workbook = new File([await readFile(workbookFixture)], "template.xlsx");
    const uploaded = await uploadTemplateFile(workbook, templateId);
    expect(typeof uploaded.fileId).toBe("string");
    expect(Object.keys(uploaded.data).length).toBeGreaterThan(0);

    expect((await listTemplateFiles(templateId)).map((file) => file.id)).toEqual([uploaded.fileId]);
    expect((await getLatestTemplateFile(templateId))?.id).toBe(uploaded.fileId);
    const read = await getFileData(uploaded.fileId);
    expect(read).toEqual(uploaded);

    const protocol = await requestProtocol({
      cells_to_update: { A1: "Протокол 1", B2: 12, C3: null },
      file_id: uploaded.fileId,
      template_id: templateId,
      print_area: "",
    });
    const bytes = new Uint8Array(await protocol.file.arrayBuffer());
    expect([...bytes.slice(0, 2)]).toEqual([0x50, 0x4b]); // a zip container, as .xlsx files are
  });

  it("gives no latest file for a template without files and fails a missing file", async () => {
    const templateId = await newTemplate("Без файла");
    await expect(getLatestTemplateFile(templateId)).resolves.toBeNull();
    await expect(getFileData("987654")).rejects.toThrow("Ошибка при получении данных файла");
  });

  it("fails a protocol for a missing file with the protocol family's status", async () => {
    const templateId = await newTemplate("Без файла для протокола");
    await expect(
      requestProtocol({
        cells_to_update: {},
        file_id: "987654",
        template_id: templateId,
        print_area: "",
      }),
    ).rejects.toThrow(/^HTTP 4\d\d$/);
  });
});

describe("laboratories and daily conditions", () => {
  async function newLaboratory(): Promise<string> {
    const response = await fetch("/api/laboratories/", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        name: "Лаборатория давления",
        condition_types: [
          { id: "temperature", name: "Температура", unit: "°C" },
          { id: "humidity", name: "Влажность", unit: "%" },
        ],
      }),
    });
    expect(response.status).toBeLessThan(300);
    return ((await response.json()) as { id: string }).id;
  }

  it("reads a laboratory with its condition types", async () => {
    const id = await newLaboratory();
    expect((await listLaboratories()).map((lab) => lab.id)).toContain(id);
    const { laboratory, conditionTypes } = await getLaboratoryData(id);
    expect(laboratory.name).toBe("Лаборатория давления");
    expect(conditionTypes.map((type) => type.id)).toEqual(["temperature", "humidity"]);
    await expect(getLaboratory("987654")).resolves.toBeNull();
  });

  it("creates a day's record, finds it for that day only, and updates it", async () => {
    const laboratoryId = await newLaboratory();
    const created = await saveElementConditions({
      laboratoryId,
      date: "2025-03-05",
      conditions: { temperature: "21,5", humidity: "" },
    });
    expect(created.conditions).toEqual({ temperature: "21,5", humidity: "" });
    expect((await getDailyConditions(laboratoryId, "2025-03-05"))?.id).toBe(created.id);
    await expect(getDailyConditions(laboratoryId, "2025-03-06")).resolves.toBeNull();

    const updated = await saveElementConditions({
      laboratoryId,
      date: "2025-03-05",
      conditions: { temperature: "22", humidity: "45" },
      existingConditionId: created.id,
    });
    expect(updated).toMatchObject({
      id: created.id,
      conditions: { temperature: "22", humidity: "45" },
    });
    expect((await getDailyCondition(created.id))?.conditions).toEqual(updated.conditions);
  });

  it("passes on the backend's message when a second record for the same day is refused", async () => {
    const laboratoryId = await newLaboratory();
    const body = { laboratory_id: laboratoryId, measurement_date: "2025-04-01", conditions: {} };
    await createDailyConditions(body);
    await expect(createDailyConditions(body)).rejects.toThrow(
      "Для этой лаборатории на эту дату условия уже внесены",
    );
  });
});
