// Test support for element kinds: draws a kind's live field, editor or preview the way the
// protocol page and the settings dialog do, with a query client and notifications around it.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState, type ReactNode } from "react";
import type { ElementTypeDefinition } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { ToastProvider } from "@/ui/toast";

export function element(fields: Partial<InterfaceElement> & { type: string }): InterfaceElement {
  return { id: "e1", label: "Поле", targetCells: [], ...fields };
}

// A fresh query client per drawing, so that no test sees another's cached lists.
function providers() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ToastProvider>{children}</ToastProvider>
    </QueryClientProvider>
  );
}

// The value lives in the caller, as on the protocol page; every reported value is recorded.
export function renderLive<Value>(
  definition: ElementTypeDefinition<Value>,
  config: InterfaceElement,
  initialValue?: Value,
) {
  const changes = vi.fn<(value: Value) => void>();
  const { Render } = definition;
  function Live({ config: shown }: { config: InterfaceElement }) {
    const [value, setValue] = useState(initialValue);
    return (
      <Render
        config={shown}
        value={value}
        onChange={(next) => {
          changes(next);
          setValue(next);
        }}
      />
    );
  }
  const result = render(<Live config={config} />, { wrapper: providers() });
  const rerenderWith = (next: InterfaceElement) => result.rerender(<Live config={next} />);
  return { ...result, changes, rerenderWith };
}

// The settings dialog merges every reported record over its form, then shows the editor again.
export function renderEditor<Value>(
  definition: ElementTypeDefinition<Value>,
  config: InterfaceElement,
) {
  const changes = vi.fn<(settings: Partial<InterfaceElement>) => void>();
  const { Editor } = definition;
  function Dialog() {
    const [form, setForm] = useState(config);
    return (
      <Editor
        config={form}
        onChange={(settings) => {
          changes(settings);
          setForm((current) => ({ ...current, ...settings }));
        }}
      />
    );
  }
  const result = render(<Dialog />, { wrapper: providers() });
  const lastChange = () => changes.mock.lastCall?.[0];
  return { ...result, changes, lastChange };
}

export function renderPreview<Value>(
  definition: ElementTypeDefinition<Value>,
  config: InterfaceElement,
) {
  const { Preview } = definition;
  return render(<Preview config={config} />, { wrapper: providers() });
}

// Opens a drop-down from the keyboard, as Radix lists opened by a pointer in jsdom may take the
// same press's release as a choice when the machine is slow.
export async function openList(trigger: HTMLElement) {
  act(() => trigger.focus());
  await userEvent.keyboard("{Enter}");
}
