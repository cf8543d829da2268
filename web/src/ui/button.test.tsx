import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Button } from "@/ui/button";

describe("Button", () => {
  it("submits its form, since it sets no type of its own", async () => {
    const onSubmit = vi.fn((event: React.FormEvent) => event.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <Button>Сохранить</Button>
      </form>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it("lets a caller's class override a single property of the variant", () => {
    render(
      <Button variant="outline" size="sm" className="h-12">
        Выбрать
      </Button>,
    );
    const button = screen.getByRole("button");
    expect(button).toHaveClass("h-12", "px-3", "border-input");
    expect(button).not.toHaveClass("h-8");
  });

  it("draws its only child with the button's look when asChild is set", () => {
    render(
      <Button asChild variant="link">
        <a href="/templates">Шаблоны</a>
      </Button>,
    );
    expect(screen.getByRole("link", { name: "Шаблоны" })).toHaveClass("text-primary");
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
  });
});
