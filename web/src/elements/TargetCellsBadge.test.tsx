import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { elementMinimumSize } from "./elementMinimumSize";
import { TargetCellsBadge } from "./TargetCellsBadge";

describe("TargetCellsBadge", () => {
  it("shows nothing without cells", () => {
    const { container } = render(<TargetCellsBadge targetCells={[]} />);
    expect(container).toBeEmptyDOMElement();
    render(<TargetCellsBadge />);
    expect(screen.queryByRole("img")).toBeNull();
  });

  it("lists the cells in order on hover, with a display name in brackets", async () => {
    render(
      <TargetCellsBadge
        targetCells={[
          { sheet: "L", cell: "A1" },
          { sheet: "R", cell: "B2", displayName: "Итог" },
        ]}
      />,
    );
    const badge = screen.getByRole("img", { name: "Целевые ячейки: L!A1, R!B2" });
    expect(screen.queryByRole("tooltip")).toBeNull();
    await userEvent.hover(badge);
    const lines = [...screen.getByRole("tooltip").children].map((line) => line.textContent);
    expect(lines).toEqual(["Целевые ячейки:", "L!A1", "R!B2 (Итог)"]);
    await userEvent.unhover(badge);
    expect(screen.queryByRole("tooltip")).toBeNull();
  });
});

it.each([
  ["text", 120, 80],
  ["select", 140, 40],
  ["button_group", 180, 80],
  ["standards", 200, 50],
  ["note", 120, 32],
  ["verification_conditions", 120, 32],
  ["calibration_conditions", 350, 50],
  ["textarea", 160, 80],
  ["constructor", 120, 32],
])("the smallest %s is %i × %i", (type, width, height) => {
  expect(elementMinimumSize(type)).toEqual({ width, height });
});
