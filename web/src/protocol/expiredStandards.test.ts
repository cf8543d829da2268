import type { Standard } from "@/api/standards";
import { expiredChosenStandards } from "./expiredStandards";

const NOW = Date.parse("2026-06-15T12:00:00Z");
const standard = (id: string, valid_until: string): Standard => ({
  id,
  name: `Эталон ${id}`,
  protocol_name: id,
  registry_number: "",
  range: "",
  accuracy: "",
  valid_until,
});
const LIST = [
  standard("old", "2026-06-14"),
  standard("today", "2026-06-15"),
  standard("soon", "2026-07-01"),
  standard("older", "2025-01-01"),
];

it("names each chosen standard whose last day has passed, once, in the order chosen", () => {
  const values = {
    a: { standardIds: ["soon", "older", "today", "old"], standardNames: [] },
    b: { standardIds: ["older", "deleted"] },
    text: "old",
    list: ["old"],
    none: null,
  };
  expect(expiredChosenStandards(values, LIST, NOW).map(({ id }) => id)).toEqual(["older", "old"]);
});

it("finds nothing without a choice", () => {
  expect(
    expiredChosenStandards({ a: { standardIds: [] }, b: { standardIds: "old" } }, LIST, NOW),
  ).toEqual([]);
});
