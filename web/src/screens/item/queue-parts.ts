// The queue screen's sheets the page opens over itself: the snooze sheet and
// the "Not mine" sheet. They are looked up in the queue's folder when the
// page opens, so the page offers each action once the queue screen provides
// its sheet, and never a copy of its own.
import type { ComponentType } from 'preact';
import type { PageStore } from '../../state/index.ts';

export interface SnoozeSheetProps {
  store: PageStore;
  itemId: string;
  /** Cancelled, or the snooze was applied. */
  onClose(): void;
}

export interface NotMineSheetProps {
  store: PageStore;
  itemId: string;
  /** Closed with nothing changed. */
  onDismiss(): void;
  /** The item went back: the page closes. */
  onSentBack(): void;
}

export interface QueueSheets {
  SnoozeSheet: ComponentType<SnoozeSheetProps> | null;
  NotMineSheet: ComponentType<NotMineSheetProps> | null;
}

async function exported<T>(load: () => Promise<Record<string, unknown>>, name: string): Promise<T | null> {
  try {
    return ((await load())[name] as T | undefined) ?? null;
  } catch {
    return null;
  }
}

// A sheet that is not there yet makes the bundle's lookup throw at once rather than reject.
function queueView(name: string): Promise<Record<string, unknown>> {
  try {
    return import(`../queue/${name}.tsx`);
  } catch (error) {
    return Promise.reject(error);
  }
}

export async function loadQueueSheets(): Promise<QueueSheets> {
  const [SnoozeSheet, NotMineSheet] = await Promise.all([
    exported<ComponentType<SnoozeSheetProps>>(() => queueView('snooze-sheet'), 'SnoozeSheet'),
    exported<ComponentType<NotMineSheetProps>>(() => queueView('not-mine-sheet'), 'NotMineSheet'),
  ]);
  return { SnoozeSheet, NotMineSheet };
}
