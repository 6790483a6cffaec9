// The saving status as screens show it: a routine write takes tens of
// milliseconds, so `saving` shows only once it has lasted 400 ms (receipts
// and buttons would pulse otherwise); `saved` and `error` show at once.
import { STORAGE_STATUS_EVENT, type StorageStatus } from './persistence.ts';

export const SAVING_SHOWN_AFTER_MS = 400;

/** Calls `show` with each displayed status, starting with `initial`; returns a function that stops. */
export function watchDisplayedStatus(
  events: EventTarget,
  initial: StorageStatus,
  show: (status: StorageStatus) => void,
): () => void {
  let shown = initial;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const display = (status: StorageStatus) => {
    if (status !== shown) show((shown = status));
  };
  show(initial);
  const onStatus = (event: Event) => {
    const status = (event as CustomEvent<StorageStatus>).detail;
    if (status === 'saving') {
      timer ??= setTimeout(() => {
        timer = null;
        display('saving');
      }, SAVING_SHOWN_AFTER_MS);
      return;
    }
    if (timer) clearTimeout(timer);
    timer = null;
    display(status);
  };
  events.addEventListener(STORAGE_STATUS_EVENT, onStatus);
  return () => {
    if (timer) clearTimeout(timer);
    events.removeEventListener(STORAGE_STATUS_EVENT, onStatus);
  };
}
