// Typed wrapper over the queue screen's sheets and "Not mine", decided in the
// core from the store it keeps. Each change comes back for the page to apply
// with `store.applyItem` and its undo label; a refusal carries the state
// machine's sentence, shown as it comes.
import type { Item, ItemEvent } from './domain.ts';
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { InstantInput } from './time.ts';
import type { SnoozeChoice } from './queue-screen.ts';

export type Change = { ok: true; item: Item; events: ItemEvent[] } | { ok: false; reason: string };

/** owners: the subject's other owners took it; rerouted: the router found someone; nobody: back to whoever asked. */
export type SendBackKind = 'owners' | 'rerouted' | 'nobody';

export type SentBack =
  | { ok: true; kind: SendBackKind; ownerName: string | null; item: Item; events: ItemEvent[] }
  | { ok: false; reason: string };

/** "Not mine" from the list, decided on the item's latest version. */
export function sendBack(itemId: string, now: InstantInput, module?: CoreModule): SentBack {
  return invoke<SentBack>('queueScreen.sendBack', { itemId, now }, module);
}

export interface SubjectChoice {
  areaId: string;
  path: string;
}

/** The subjects the conversation's "Not mine" sheet offers, in path order. */
export function notMineSubjects(itemId: string, locale?: string, module?: CoreModule): SubjectChoice[] {
  return invoke<SubjectChoice[]>('queueScreen.notMineSubjects', { itemId, locale: locale ?? null }, module);
}

/** Into the chosen subject (an explicit choice the matcher learns from), or, with null, back to be routed. */
export function sendToSubject(itemId: string, areaId: string | null, now: InstantInput, module?: CoreModule): Change {
  return invoke<Change>('queueScreen.sendToSubject', { itemId, areaId, now }, module);
}

export type SnoozeNotice = 'none' | 'selectionGone' | 'noneBeforeDeadline' | 'noneInFuture';

export interface SnoozeSheetView {
  /** Fixed when the sheet opened, earliest first; passed ones have dropped out. */
  choices: { choice: SnoozeChoice; at: number }[];
  selected: SnoozeChoice | null;
  notice: SnoozeNotice;
  /** The actual due (ms), or null. */
  deadline: number | null;
  timezone: string;
}

export function snoozeSheet(itemId: string, openedAt: number, now: number, selected: SnoozeChoice | null,
  module?: CoreModule): SnoozeSheetView {
  return invoke<SnoozeSheetView>('queueScreen.snoozeSheet', { itemId, openedAt, now, selected }, module);
}

export type Snoozed = Change | { ok: false; unavailable: true };

/** The confirmed snooze: checked again against now and the deadline, then run through the state machine. */
export function snoozeItem(itemId: string, until: number, reason: string, now: number, module?: CoreModule): Snoozed {
  return invoke<Snoozed>('queueScreen.snooze', { itemId, until, reason, now }, module);
}
