import type { InterfaceElement } from "@/elements/types";
import { loadTemplateList } from "@/stores/loadTemplateList";
import { apiCreateAttribute } from "./attributes";
import { apiCreateGroup } from "./groups";
import { logInAsAdministrator, logOut, withLiveServers } from "./liveServers";
import {
  templateFromWire,
  templateToWire,
  templateWithAttributesFromWire,
} from "./templateConversion";
import {
  apiCopyTemplate,
  apiCreateTemplate,
  apiDeleteTemplate,
  apiGetTemplate,
  apiGetTemplateWithAttributes,
  apiListTemplates,
  apiPatchTemplate,
} from "./templates";

withLiveServers();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const element = (id: string, order: number, extra: Partial<InterfaceElement> = {}) => ({
  id,
  type: "text",
  label: `Поле ${id}`,
  name: `Поле ${id}`,
  placeholder: "",
  required: false,
  options: [],
  targetCells: [{ sheet: "L", cell: "B2" }],
  order,
  layout: { x: 50, y: 50, width: 300, height: 80, zIndex: 1 },
  ...extra,
});

async function createdTemplate(name: string, elements: InterfaceElement[] = []) {
  const { id } = await apiCreateTemplate({
    name,
    elements: Object.fromEntries(elements.map((e) => [e.id, e])),
  });
  return id;
}

describe("templates against the real backend", () => {
  it("round-trips a template: create, read back, change, copy, delete", async () => {
    const { id: groupId } = await apiCreateGroup({ name: "Весы" });
    const { id: attributeId } = await apiCreateAttribute({ name: "Тип", is_required: true });
    const later = element("b", 2, { showIncrementButton: true });
    const earlier = element("a", 1, { targetCells: [{ sheet: "R", cell: "C3" }] });
    const body = templateToWire({
      ...templateFromWire({
        id: "",
        name: "Весы платформенные",
        group_id: groupId,
        order: 3,
        created_at: new Date().toISOString(),
        updated_at: new Date().toISOString(),
      }),
      description: "Описание",
      elements: [later, earlier],
    });
    const { id } = await apiCreateTemplate({
      ...body,
      attributes: [{ attribute_id: attributeId, value: "весы" }],
    });

    expect(typeof id).toBe("string");
    const { template } = await apiGetTemplateWithAttributes(id);
    const held = templateWithAttributesFromWire(template!);
    expect(held).toMatchObject({
      id: id,
      name: "Весы платформенные",
      description: "Описание",
      group_id: groupId,
      order: 3,
    });
    expect(held.elements).toEqual([earlier, later]);
    expect(held.attributes).toMatchObject([
      {
        attribute_id: attributeId,
        attribute_name: "Тип",
        is_required: true,
        value: "весы",
      },
    ]);

    await apiPatchTemplate(id, { name: "Весы", order: 7 });
    const changed = templateFromWire((await apiGetTemplate(id)).template!);
    expect(changed).toMatchObject({ name: "Весы", order: 7, description: "Описание" });
    expect(changed.elements.map((e) => e.id)).toEqual(["a", "b"]);

    await apiPatchTemplate(id, { name: "Весы", group_id: "ungroup" });
    expect((await apiGetTemplate(id)).template?.group_id).toBeNull();

    const { new_template_id } = await apiCopyTemplate({
      template_id: id,
      new_name: "Копия",
      new_description: null,
      new_attributes: null,
      group_id: null,
      copy_first_sheet_empty: false,
    });
    const copy = templateFromWire((await apiGetTemplate(new_template_id)).template!);
    expect(copy).toMatchObject({ name: "Копия", group_id: null });
    expect(copy.elements).toEqual([earlier, later]);

    await expect(apiDeleteTemplate(new_template_id)).resolves.toEqual({ success: true });
    const listed = (await apiListTemplates()).templates.map((t) => t.id);
    expect(listed).toContain(id);
    expect(listed).not.toContain(new_template_id);
  });

  it("keeps the stored key order of an element's own maps", async () => {
    const mapped = element("m", 0, { conditionMappings: [], extraSettings: { z: 1, a: 2, m: 3 } });
    const id = await createdTemplate("Порядок ключей", [mapped]);
    const stored = (await apiGetTemplate(id)).template!.elements!.m;
    expect(Object.keys(stored.extraSettings as object)).toEqual(["z", "a", "m"]);
    expect(Object.keys(stored)).toEqual(Object.keys(mapped));
  });

  it("loads the store's list with the order repair written to the backend", async () => {
    const { id: groupId } = await apiCreateGroup({ name: "Ремонт порядка" });
    const { id: first } = await apiCreateTemplate({
      name: "без порядка",
      elements: {},
      group_id: groupId,
      order: 0,
    });
    const { id: second } = await apiCreateTemplate({
      name: "с порядком",
      elements: {},
      group_id: groupId,
      order: 5,
    });
    const loaded = await loadTemplateList();
    const byId = new Map(loaded.map((t) => [t.id, t]));
    expect(byId.get(second)?.order).toBe(5);
    expect(byId.get(first)?.order).toBe(6);
    expect((await apiGetTemplate(first)).template?.order).toBe(6);
  });

  it("refuses a change of elements without an administrator session", async () => {
    const id = await createdTemplate("Защищённый");
    await logOut();
    try {
      await expect(
        apiPatchTemplate(id, { name: "Защищённый", elements: { x: element("x", 0) } }),
      ).rejects.toThrow("Ошибка при обновлении шаблона на сервере");
    } finally {
      await logInAsAdministrator();
    }
  });

  it("fails a missing template with the request's Russian message", async () => {
    await expect(apiGetTemplate("999999")).rejects.toThrow(
      "Ошибка при получении шаблона с сервера",
    );
  });
});
