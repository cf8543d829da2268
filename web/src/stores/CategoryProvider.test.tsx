import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { json, reply, startMockApi, status } from "@/api/mockApi";
import { CategoryProvider, useCategoryContext } from "./CategoryProvider";

startMockApi();

function renderStore() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <CategoryProvider>{children}</CategoryProvider>
    </QueryClientProvider>
  );
  return renderHook(() => useCategoryContext(), { wrapper });
}

const required = { id: "a", name: "Тип", is_required: true };
const optional = { id: "b", name: "Номер", is_required: false };

it("keeps the backend's order and splits required from optional", async () => {
  reply("GET", "/attributes/", json({ attributes: [optional, required] }));
  const view = renderStore();
  await waitFor(() => expect(view.result.current.attributes).toEqual([optional, required]));
  expect(view.result.current.getRequiredAttributes()).toEqual([required]);
  expect(view.result.current.getOptionalAttributes()).toEqual([optional]);
  expect(view.result.current.getAttributeById("a")).toEqual(required);
});

it("leaves the list empty and reports the error when the load fails", async () => {
  reply("GET", "/attributes/", () => status(500));
  const view = renderStore();
  await waitFor(() => expect(view.result.current.isLoading).toBe(false));
  expect(view.result.current.attributes).toEqual([]);
  expect(view.result.current.error?.message).toBe("HTTP error! status: 500");
});

it("addAttribute fails when the created id is missing from the reread list", async () => {
  reply("GET", "/attributes/", json({ attributes: [required] }));
  reply("POST", "/attributes/", json({ id: "zz" }));
  const view = renderStore();
  await act(() =>
    expect(view.result.current.addAttribute(optional)).rejects.toThrow(
      "Created attribute not found",
    ),
  );
});

it("fails outside its provider", () => {
  expect(() => renderHook(() => useCategoryContext())).toThrow(
    "useCategoryContext must be used within a CategoryProvider",
  );
});
