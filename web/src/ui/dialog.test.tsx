import { render, screen } from "@testing-library/react";
import { useState } from "react";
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

// Opened from state, as most of the application's dialogs are, not from a dialog trigger.
function DialogOpenedByAButton() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Изменить</button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent>
          <DialogTitle>Группа</DialogTitle>
          <DialogDescription>Название группы</DialogDescription>
        </DialogContent>
      </Dialog>
    </>
  );
}

describe("DialogContent", () => {
  it("gives the focus back to the control that opened it", async () => {
    render(<DialogOpenedByAButton />);
    await userEvent.click(screen.getByRole("button", { name: "Изменить" }));
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "Изменить" })).toHaveFocus();
  });

  it("opens and closes in the kit's 150 ms, which a duration class would override", () => {
    const { content } = renderOpenDialog();
    expect(content.className).toContain("data-[state=open]:animate-in");
    expect(content.className).not.toMatch(/(^|\s)duration-/);
  });

  it("lets a dialog replace the kit's blur of the page behind it", () => {
    render(
      <Dialog open>
        <DialogContent overlayClassName="backdrop-blur-none">
          <DialogTitle>Эталоны</DialogTitle>
          <DialogDescription>Выбор эталонов</DialogDescription>
        </DialogContent>
      </Dialog>,
    );
    const overlay = screen.getByRole("dialog").previousElementSibling!;
    expect(overlay.className).toContain("backdrop-blur-none");
    expect(overlay.className).not.toContain("backdrop-blur-sm");
  });

  it("closes through its change handler from the close button", async () => {
    const { onOpenChange } = renderOpenDialog();
    await userEvent.click(screen.getByRole("button", { name: "Закрыть" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});
