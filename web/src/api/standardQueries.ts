import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useToast } from "@/ui/toast";
import {
  createStandard,
  deleteStandard,
  getStandards,
  updateStandard,
  type Standard,
  type StandardInput,
} from "./standards";

const STANDARDS_KEY = ["standards"] as const;

// An answer without the list counts as an empty list, which is what every caller falls back to.
async function listStandards(): Promise<Standard[]> {
  return (await getStandards()).standards ?? [];
}

export function useStandards() {
  return useQuery({ queryKey: STANDARDS_KEY, queryFn: listStandards });
}

export function useCreateStandard() {
  const client = useQueryClient();
  const toast = useToast();
  return useMutation({
    mutationFn: createStandard,
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: STANDARDS_KEY });
      toast.success("Эталон успешно создан");
    },
    onError: (error) => toast.error(`Ошибка создания эталона: ${error.message}`),
  });
}

export function useUpdateStandard() {
  const client = useQueryClient();
  const toast = useToast();
  return useMutation({
    mutationFn: ({ id, input }: { id: string; input: StandardInput }) => updateStandard(id, input),
    onSuccess: () => {
      // The list's key is a prefix of the single standard's key, so both are marked stale.
      void client.invalidateQueries({ queryKey: STANDARDS_KEY });
      toast.success("Эталон успешно обновлен");
    },
    onError: (error) => toast.error(`Ошибка обновления эталона: ${error.message}`),
  });
}

export function useDeleteStandard() {
  const client = useQueryClient();
  const toast = useToast();
  return useMutation({
    mutationFn: deleteStandard,
    onSuccess: (_answer, id) => {
      void client.invalidateQueries({ queryKey: STANDARDS_KEY });
      client.removeQueries({ queryKey: [...STANDARDS_KEY, id] });
      toast.success("Эталон успешно удален");
    },
    onError: (error) => toast.error(`Ошибка удаления эталона: ${error.message}`),
  });
}
