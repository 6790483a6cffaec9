// How many rows the list draws. A long queue draws its first rows and more as
// its end comes near the screen or the keyboard focus moves toward it, so a
// change to one item builds and redraws a few hundred rows instead of
// thousands. Only the drawn rows are asked of the core in full.
import { useEffect, useRef, useState } from 'preact/hooks';

export const DRAW_STEP = 200;

export interface DrawnRows {
  /** Rows to ask for and draw from the top of the list. */
  limit: number;
  /** Placed after the last drawn row while more are left; nearing the screen draws more. */
  sentinel: { current: HTMLLIElement | null };
}

/** `more`: whether the list has rows past the drawn ones (known after the render that asked). */
export function useDrawnRows(focusIndex: number, more: boolean): DrawnRows {
  const [drawn, setDrawn] = useState(DRAW_STEP);
  const sentinel = useRef<HTMLLIElement>(null);
  const limit = Math.max(drawn, focusIndex + 1);

  useEffect(() => {
    const node = sentinel.current;
    if (!more || !node || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setDrawn(limit + DRAW_STEP);
      },
      { rootMargin: '1200px 0px' },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [more, limit]);

  return { limit, sentinel };
}
