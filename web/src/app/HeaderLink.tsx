import { Loader2, type LucideIcon } from "lucide-react";
import { Button } from "@/ui/button";

interface HeaderLinkProps {
  icon: LucideIcon;
  text: string;
  /** While the page saves before leaving, every link shows the wait. */
  isNavigating: boolean;
  disabled: boolean;
  onClick: () => void;
}

/** A navigation link of an editor's header bar. */
export function HeaderLink({ icon: Icon, text, isNavigating, disabled, onClick }: HeaderLinkProps) {
  return (
    <Button
      variant="link"
      size="sm"
      className="hover:bg-muted"
      disabled={disabled}
      onClick={onClick}
    >
      {isNavigating ? <Loader2 className="animate-spin" /> : <Icon />}
      {isNavigating ? "Сохранение..." : text}
    </Button>
  );
}
