import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import type { AttributeValueEntry } from "@/api/attributes";
import { json, reply, startMockApi } from "@/api/mockApi";
import { CategoryProvider } from "@/stores/CategoryProvider";
import { AttributeValuesForm } from "./AttributeValuesForm";

startMockApi();

let reported: AttributeValueEntry[] = [];

function Form() {
  const [values, setValues] = useState<AttributeValueEntry[]>([]);
  return (
    <AttributeValuesForm
      values={values}
      onChange={(next) => {
        reported = next;
        setValues(next);
      }}
    />
  );
}

function renderForm(answer: unknown) {
  reply("GET", "/attributes/", json(answer));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <CategoryProvider>
        <Form />
      </CategoryProvider>
    </QueryClientProvider>,
  );
}

it("keeps one entry per attribute, the last edited at the end, and drops an emptied one", async () => {
  renderForm({
    attributes: [
      { id: "a", name: "Тип прибора", is_required: true },
      { id: "b", name: "Изготовитель", is_required: false },
    ],
  });
  const type = await screen.findByLabelText(/^Тип прибора/);
  const maker = screen.getByLabelText("Изготовитель");
  expect(screen.getAllByText("Обязательно")).toHaveLength(1);

  await userEvent.type(maker, "Завод");
  await userEvent.type(type, "Ц");
  expect(reported).toEqual([
    { attributeId: "b", value: "Завод" },
    { attributeId: "a", value: "Ц" },
  ]);
  expect(screen.queryByText("Обязательно")).toBeNull();

  await userEvent.clear(maker);
  expect(reported).toEqual([{ attributeId: "a", value: "Ц" }]);
  await userEvent.type(maker, " ");
  expect(reported).toEqual([
    { attributeId: "a", value: "Ц" },
    { attributeId: "b", value: " " },
  ]);
});

it("says so when the answer has no attribute list", async () => {
  renderForm({});
  expect(await screen.findByText("Атрибуты не настроены")).toBeInTheDocument();
});
