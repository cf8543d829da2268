import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { createContext, useContext, useMemo, type ReactNode } from "react";
import {
  apiCreateAttribute,
  apiListAttributes,
  type Attribute,
  type AttributeInput,
} from "@/api/attributes";

const ATTRIBUTES_KEY = ["attributes"] as const;

export interface CategoryContextValue {
  attributes: Attribute[];
  isLoading: boolean;
  error: Error | null;
  refetchAttributes: () => Promise<unknown>;
  addAttribute: (input: AttributeInput) => Promise<Attribute>;
  getRequiredAttributes: () => Attribute[];
  getOptionalAttributes: () => Attribute[];
  getAttributeById: (id: string) => Attribute | undefined;
}

const CategoryContext = createContext<CategoryContextValue | null>(null);

const EMPTY: Attribute[] = [];

async function createAttribute(input: AttributeInput): Promise<Attribute> {
  const { id } = await apiCreateAttribute(input);
  const created = (await apiListAttributes()).find((attribute) => attribute.id === id);
  if (!created) throw new Error("Created attribute not found");
  return created;
}

// Definitions are only read: no screen changes or deletes them, and the backend offers no such
// request, so the store offers neither.
export function CategoryProvider({ children }: { children: ReactNode }) {
  const client = useQueryClient();
  const query = useQuery({ queryKey: ATTRIBUTES_KEY, queryFn: apiListAttributes });
  const add = useMutation({
    mutationFn: createAttribute,
    onSuccess: () => client.invalidateQueries({ queryKey: ATTRIBUTES_KEY }),
  });

  const attributes = query.data ?? EMPTY;
  const isLoading = query.isLoading || add.isPending;
  const error = query.error ?? add.error ?? null;

  const value = useMemo<CategoryContextValue>(
    () => ({
      attributes,
      isLoading,
      error,
      refetchAttributes: query.refetch,
      addAttribute: add.mutateAsync,
      getRequiredAttributes: () => attributes.filter((attribute) => attribute.is_required),
      getOptionalAttributes: () => attributes.filter((attribute) => !attribute.is_required),
      getAttributeById: (id) => attributes.find((attribute) => attribute.id === id),
    }),
    [attributes, isLoading, error, query.refetch, add.mutateAsync],
  );

  return <CategoryContext.Provider value={value}>{children}</CategoryContext.Provider>;
}

export function useCategoryContext(): CategoryContextValue {
  const value = useContext(CategoryContext);
  if (!value) throw new Error("useCategoryContext must be used within a CategoryProvider");
  return value;
}
