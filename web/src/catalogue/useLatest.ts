import { useLayoutEffect, useRef } from "react";

// A reference that always holds the latest drawn value, for operations that must stay the same
// function across draws (so memoised cards need not draw again) yet read current data.
export function useLatest<T>(value: T) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  }, [value]);
  return ref;
}
