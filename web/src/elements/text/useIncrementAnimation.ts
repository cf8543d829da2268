import { useCallback, useEffect, useRef, useState } from "react";
import { easeOut, FLIGHT_MS, incremented, ROLL_MS, rollingDigits } from "./textIncrement";

export interface IncrementAnimation {
  running: boolean;
  /** The rolling digits while the counter runs, else null. */
  digits: string[] | null;
  /** The "+1" label is in flight. */
  flying: boolean;
  start: (text: string) => void;
}

// Runs one increment at a time: the counter rolls for 600 ms on animation frames, and only then
// is the new number handed over, so that the value changes once and not on every frame.
export function useIncrementAnimation(onFinished: (text: string) => void): IncrementAnimation {
  const [running, setRunning] = useState(false);
  const [digits, setDigits] = useState<string[] | null>(null);
  const [flying, setFlying] = useState(false);
  const busy = useRef(false);
  const frame = useRef(0);
  const flight = useRef<ReturnType<typeof setTimeout>>(undefined);
  const finished = useRef(onFinished);

  useEffect(() => {
    finished.current = onFinished;
  });

  useEffect(
    () => () => {
      cancelAnimationFrame(frame.current);
      clearTimeout(flight.current);
    },
    [],
  );

  const start = useCallback((text: string) => {
    if (busy.current) return;
    busy.current = true;
    const { from, to } = incremented(text);
    setRunning(true);
    setFlying(true);
    flight.current = setTimeout(() => setFlying(false), FLIGHT_MS);
    let began: number | undefined;
    const tick = (now: number) => {
      began ??= now;
      const progress = Math.min(Math.max((now - began) / ROLL_MS, 0), 1);
      if (progress < 1) {
        setDigits(rollingDigits(from, to, easeOut(progress)));
        frame.current = requestAnimationFrame(tick);
        return;
      }
      busy.current = false;
      setDigits(null);
      setRunning(false);
      finished.current(to);
    };
    frame.current = requestAnimationFrame(tick);
  }, []);

  return { running, digits, flying, start };
}
