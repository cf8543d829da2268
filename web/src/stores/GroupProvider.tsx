import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { createContext, useContext, useMemo, type ReactNode } from "react";
import {
  apiCreateGroup,
  apiDeleteGroup,
  apiListGroups,
  apiUpdateGroup,
  type Group,
  type GroupInput,
} from "@/api/groups";

const GROUPS_KEY = ["groups"] as const;

export interface GroupContextValue {
  groups: Group[];
  isLoading: boolean;
  error: Error | null;
  refetchGroups: () => Promise<unknown>;
  addGroup: (input: GroupInput) => Promise<Group>;
  updateGroup: (id: string, input: GroupInput) => Promise<unknown>;
  deleteGroup: (id: string) => Promise<string>;
  getGroupById: (id: string) => Group | undefined;
}

const GroupContext = createContext<GroupContextValue | null>(null);

const EMPTY: Group[] = [];

async function listGroupsInOrder(): Promise<Group[]> {
  const { groups } = await apiListGroups();
  return [...groups].sort((a, b) => a.order - b.order);
}

async function createGroup(input: GroupInput): Promise<Group> {
  const { id } = await apiCreateGroup(input);
  const { groups } = await apiListGroups();
  const created = groups.find((group) => group.id === id);
  if (!created) throw new Error("Группа не найдена после создания");
  return created;
}

async function deleteGroupById(id: string): Promise<string> {
  await apiDeleteGroup(id);
  return id;
}

export function GroupProvider({ children }: { children: ReactNode }) {
  const client = useQueryClient();
  const query = useQuery({ queryKey: GROUPS_KEY, queryFn: listGroupsInOrder });
  const reload = () => client.invalidateQueries({ queryKey: GROUPS_KEY });
  const add = useMutation({ mutationFn: createGroup, onSuccess: reload });
  const update = useMutation({
    mutationFn: (args: { id: string; input: GroupInput }) => apiUpdateGroup(args.id, args.input),
    onSuccess: reload,
  });
  const remove = useMutation({ mutationFn: deleteGroupById, onSuccess: reload });

  const groups = query.data ?? EMPTY;
  const isLoading = query.isLoading || add.isPending || update.isPending || remove.isPending;
  const error = query.error ?? add.error ?? update.error ?? remove.error ?? null;

  const { refetch } = query;
  const { mutateAsync: addGroup } = add;
  const { mutateAsync: sendUpdate } = update;
  const { mutateAsync: deleteGroup } = remove;
  const value = useMemo<GroupContextValue>(
    () => ({
      groups,
      isLoading,
      error,
      refetchGroups: refetch,
      addGroup,
      updateGroup: (id, input) => sendUpdate({ id, input }),
      deleteGroup,
      getGroupById: (id) => groups.find((group) => group.id === id),
    }),
    [groups, isLoading, error, refetch, addGroup, sendUpdate, deleteGroup],
  );

  return <GroupContext.Provider value={value}>{children}</GroupContext.Provider>;
}

export function useGroupContext(): GroupContextValue {
  const value = useContext(GroupContext);
  if (!value) throw new Error("useGroupContext must be used within a GroupProvider");
  return value;
}
