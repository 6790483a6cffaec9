// Small hooks the frame's views share: the store's revision, the clock, and
// the feedback lines.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { PageStore } from '../../state/index.ts';
import { CLOCK_MS } from './timing.ts';
import type { Feedback } from './feedback.ts';

/** Draws the caller again after every store update; answers the revision. */
export function useRevision(store: PageStore): number {
  const [revision, setRevision] = useState(store.revision);
  useEffect(() => {
    setRevision(store.revision);
    return store.subscribe(() => setRevision(store.revision));
  }, [store]);
  return revision;
}

/** `now` in milliseconds, advanced every 30 seconds. */
export function useClock(onTick?: (now: number) => void): number {
  const [now, setNow] = useState(Date.now);
  // The latest callback, so a render never restarts the interval.
  const tick = useRef(onTick);
  tick.current = onTick;
  useEffect(() => {
    const timer = setInterval(() => {
      const at = Date.now();
      setNow(at);
      tick.current?.(at);
    }, CLOCK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function useFeedback(feedback: Feedback): void {
  const [, setTick] = useState(0);
  useEffect(() => feedback.subscribe(() => setTick((n) => n + 1)), [feedback]);
}
