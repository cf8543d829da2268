import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/ui/dialog";

function renderOpenDialog() {
  const onOpenChange = vi.fn();
  render(
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogTitle>Группа</DialogTitle>
        <DialogDescription>Название группы</DialogDescription>
      </DialogContent>
    </Dialog>,
  );
  return { onOpenChange, content: screen.getByRole("dialog") };
}

describe("DialogContent", () => {
  it("opens and closes in the kit's 150 ms, which a duration class would override", () => {
    const { content } = renderOpenDialog();
    expect(content.className).toContain("data-[state=open]:animate-in");
    expect(content.className).not.toMatch(/(^|\s)duration-/);
  });

  it("closes through its change handler from the close button", async () => {
    const { onOpenChange } = renderOpenDialog();
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});
