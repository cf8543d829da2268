import { EXPANDED_STATE_KEY, loadExpandedState, saveExpandedState } from "./expandedState";

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

it.each(["[1, 2", "[true]", '{"a": "yes"}', "null", '"text"', "7"])(
  "reads the unreadable value %j as nothing remembered, with a warning",
  (text) => {
    localStorage.setItem(EXPANDED_STATE_KEY, text);
    expect(loadExpandedState()).toEqual({});
    expect(console.warn).toHaveBeenCalledWith(
      "Ошибка при загрузке состояния групп из localStorage:",
      expect.any(Error),
    );
  },
);

it("reads back what it wrote, and warns when the storage refuses a write", () => {
  saveExpandedState({ g: false, ungrouped: true });
  expect(loadExpandedState()).toEqual({ g: false, ungrouped: true });
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new Error("QuotaExceededError");
  });
  saveExpandedState({ g: true });
  expect(console.warn).toHaveBeenCalledWith(
    "Ошибка при сохранении состояния групп в localStorage:",
    expect.any(Error),
  );
});
