import { cn } from "@/ui/cn";

interface ElementCaptionProps {
  name?: string;
  required?: boolean;
  /** Ties the caption to its field, so the field is found by this name. */
  htmlFor?: string;
  id?: string;
  className?: string;
}

// The caption above a field, with the red mark of a required one; nothing when there is no name.
export function ElementCaption({ name, required, htmlFor, id, className }: ElementCaptionProps) {
  if (!name) return null;
  const Tag = htmlFor ? "label" : "div";
  return (
    <Tag
      id={id}
      htmlFor={htmlFor}
      className={cn("mb-1 block text-sm font-medium text-gray-800", className)}
    >
      {name}
      {required && (
        <span className="ml-0.5 text-red-500" aria-hidden>
          *
        </span>
      )}
    </Tag>
  );
}
