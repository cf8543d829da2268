import { useEffect, useState } from "react";

const MOBILE_BREAKPOINT_PX = 768;

function isNarrowWindow(): boolean {
  return window.innerWidth < MOBILE_BREAKPOINT_PX;
}

export function useIsMobile(): boolean {
  const [isMobile, setIsMobile] = useState(isNarrowWindow);
  useEffect(() => {
    const update = () => setIsMobile(isNarrowWindow());
    window.addEventListener("resize", update);
    return () => window.removeEventListener("resize", update);
  }, []);
  return isMobile;
}
