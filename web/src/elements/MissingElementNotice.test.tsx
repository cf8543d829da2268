import { render, screen } from "@testing-library/react";
import { reportMissingElementType } from "./missingElementType";
import { MissingElementPreview, MissingElementRender } from "./MissingElementNotice";

describe("a kind the registry does not hold", () => {
  it("is named in the preview pane under the caption, and no kind asks for one", () => {
    const { rerender } = render(<MissingElementPreview type="radio" caption="Итог" />);
    expect(screen.getByText("Итог")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent('Элемент типа "radio" не найден');
    rerender(<MissingElementPreview />);
    expect(screen.getByText("Выберите тип элемента")).toBeInTheDocument();
  });

  it("is a red box on the protocol page and one console error elsewhere", () => {
    render(<MissingElementRender type="calibration_conditions" />);
    expect(screen.getByRole("alert")).toHaveTextContent(
      'Элемент типа "calibration_conditions" не найден в реестре',
    );
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    reportMissingElementType("radio");
    expect(error).toHaveBeenCalledWith("Element definition for radio not found");
    error.mockRestore();
  });
});
