import { render, screen } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { Badge } from "@/ui/badge";
import { DialogHeader } from "@/ui/dialog";
import { Select, SelectTrigger, SelectValue } from "@/ui/select";
import {
  Sidebar,
  SidebarContent,
  SidebarGroup,
  SidebarGroupContent,
  SidebarGroupLabel,
  SidebarHeader,
  SidebarInset,
  SidebarProvider,
  SidebarSeparator,
  SidebarTrigger,
} from "@/ui/sidebar";

let received: HTMLElement | null = null;
const keep = (element: HTMLElement | null) => {
  received = element;
};
const drawn = { ref: keep, "data-testid": "drawn" };

const inSidebar = (part: ReactNode) => <SidebarProvider>{part}</SidebarProvider>;

describe("kit wrappers", () => {
  beforeEach(() => {
    received = null;
  });

  it.each<[string, () => ReactElement]>([
    ["Badge", () => <Badge {...drawn}>Новый</Badge>],
    ["DialogHeader", () => <DialogHeader {...drawn} />],
    [
      "SelectTrigger",
      () => (
        <Select>
          <SelectTrigger {...drawn} />
        </Select>
      ),
    ],
    [
      "SelectValue",
      () => (
        <Select>
          <SelectTrigger>
            <SelectValue {...drawn} placeholder="Выберите" />
          </SelectTrigger>
        </Select>
      ),
    ],
    ["SidebarProvider", () => <SidebarProvider {...drawn} />],
    ["Sidebar", () => inSidebar(<Sidebar {...drawn} />)],
    ["Sidebar without collapsing", () => inSidebar(<Sidebar collapsible="none" {...drawn} />)],
    ["SidebarTrigger", () => inSidebar(<SidebarTrigger {...drawn} />)],
    ["SidebarInset", () => <SidebarInset {...drawn} />],
    ["SidebarHeader", () => <SidebarHeader {...drawn} />],
    ["SidebarContent", () => <SidebarContent {...drawn} />],
    ["SidebarGroup", () => <SidebarGroup {...drawn} />],
    ["SidebarGroupLabel", () => <SidebarGroupLabel {...drawn} />],
    ["SidebarGroupContent", () => <SidebarGroupContent {...drawn} />],
    ["SidebarSeparator", () => <SidebarSeparator {...drawn} />],
  ])("%s hands its element reference to the element that takes its properties", (_, draw) => {
    render(draw());
    expect(received).not.toBeNull();
    expect(received).toBe(screen.getByTestId("drawn"));
  });
});
