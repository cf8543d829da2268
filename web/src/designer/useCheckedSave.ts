import { useCallback, useRef, useState } from "react";
import type { Template } from "@/api/templateConversion";
import { TemplateVersionConflict } from "@/api/templates";
import { useTemplateContext } from "@/stores/TemplateProvider";

// Saves name the version this page last read or wrote, so that a template changed elsewhere in
// the meantime is not overwritten without the administrator's say.
export function useCheckedSave(initialVersion: string | undefined) {
  const { updateTemplate, refetchTemplates } = useTemplateContext();
  const version = useRef(initialVersion);
  const [conflict, setConflict] = useState<string | null>(null);
  // Read right after a save ends, before React has drawn the conflict.
  const refused = useRef<TemplateVersionConflict | null>(null);

  const save = useCallback(
    async (template: Template) => {
      try {
        const saved = await updateTemplate(template, undefined, {
          expectedVersion: version.current,
        });
        version.current = saved.version ?? version.current;
        refused.current = null;
        setConflict(null);
      } catch (error) {
        if (error instanceof TemplateVersionConflict) {
          refused.current = error;
          setConflict(error.message);
        }
        throw error;
      }
    },
    [updateTemplate],
  );

  // Taking the stored version as the one this page read lets the next save replace it.
  const adoptStoredVersion = useCallback(
    async (id: string) => {
      const { data } = (await refetchTemplates()) as { data?: Template[] };
      const stored = data?.find((t) => t.id === id);
      if (stored) version.current = stored.version;
    },
    [refetchTemplates],
  );

  const throwIfRefused = useCallback(() => {
    if (refused.current) throw refused.current;
  }, []);

  return { save, conflict, throwIfRefused, adoptStoredVersion };
}
