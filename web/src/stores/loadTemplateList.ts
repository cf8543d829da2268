import { apiListTemplates, apiPatchTemplate, writtenVersion } from "@/api/templates";
import { templateWithAttributesFromWire, type Template } from "@/api/templateConversion";

function summary(template: {
  id: string;
  name: string;
  order?: number | null;
  group_id?: unknown;
}) {
  return {
    id: template.id,
    name: template.name,
    order: template.order,
    group_id: template.group_id,
  };
}

function needsOrder(template: Template): boolean {
  return template.order === undefined || template.order === 0;
}

// Templates without a group (null, absent or empty) form one group; groups keep the order in
// which the list first mentions them, and each group keeps list order.
function groupedByGroupId(templates: Template[]): Template[][] {
  const groups = new Map<string, Template[]>();
  for (const template of templates) {
    const key = template.group_id || "";
    const group = groups.get(key);
    if (group) group.push(template);
    else groups.set(key, [template]);
  }
  return [...groups.values()];
}

function largestPositiveOrder(group: Template[]): number {
  return group.reduce((base, t) => (t.order !== undefined && t.order > base ? t.order : base), 0);
}

// Numbers the unordered templates of one group after its largest order, one request at a time; a
// refused request leaves that template as it was and does not stop the others.
async function repairGroupOrder(group: Template[]): Promise<void> {
  const base = largestPositiveOrder(group);
  const unordered = group.filter(needsOrder);
  for (const [index, template] of unordered.entries()) {
    const newOrder = base + index + 1;
    const oldOrder = template.order;
    try {
      const answer = await apiPatchTemplate(template.id, { name: template.name, order: newOrder });
      template.order = newOrder;
      // The repair is a write too: a later checked write from this list must name its version.
      template.version = writtenVersion(answer) ?? template.version;
      console.log(`Updated template ${template.id} order from ${oldOrder} to ${newOrder}`);
    } catch (error) {
      console.error(`Failed to update order for template ${template.id}:`, error);
    }
  }
}

async function repairOrders(templates: Template[]): Promise<void> {
  const unordered = templates.filter(needsOrder);
  if (unordered.length === 0) return;
  console.log(
    "Found templates without valid order, fixing:",
    unordered.map((t) => ({ id: t.id, name: t.name, order: t.order })),
  );
  for (const group of groupedByGroupId(templates)) {
    if (group.some(needsOrder)) await repairGroupOrder(group);
  }
}

export async function loadTemplateList(): Promise<Template[]> {
  console.log("🔄 RELOADING TEMPLATES FROM API");
  const { templates: wire } = await apiListTemplates();
  console.log("📡 Raw API templates:", wire.map(summary));
  const templates = wire.map(templateWithAttributesFromWire);
  console.log("🔧 Processed templates:", templates.map(summary));
  await repairOrders(templates);
  console.log("✅ FINAL TEMPLATES RESULT:", templates.map(summary));
  return templates;
}
