// Typed wrappers over the core's queue and due-date rules. Lists of work come
// back from the core as ordered ids; the wrappers hand back the very item
// objects they were given, in that order.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { Area, Item, ItemEvent, ItemType, Person, Priority } from './domain.ts';
import type { InstantInput } from './time.ts';

export type DueChoice = 'auto' | 'today' | 'tomorrow' | 'week';
export type QueueStatus = 'all' | 'claim' | 'soon' | 'overdue' | 'needs_subject' | 'scheduled' | 'owned';
export type WorkCategory = 'decide' | 'answer' | 'do' | 'claim' | 'fyi';
export type WorkMode = 'queue' | 'posts';

export interface QueueFilters {
  query?: string;
  status?: QueueStatus;
  priority?: 'all' | Priority;
  subject?: string;
  /** Text contained (trimmed, any case) in the owner's name. */
  owner?: string | null;
}

export interface BuiltQueue<T extends Item = Item> {
  items: T[];
  snoozed: T[];
  sent: T[];
  sentOverdue: number;
}

export interface QueuePreferences {
  account: string;
  pins: string[];
  order: string[];
  priorities: Record<string, Priority>;
}

/** The workspace state the preferences read (the store's own fields). */
export interface QueuePreferenceState {
  meId: string;
  items: readonly Item[];
  personalPins?: Record<string, readonly string[]> | null;
  personalOrder?: Record<string, readonly string[]> | null;
  pending?: readonly unknown[] | null;
}

export interface AuthoredState<T extends Item = Item> {
  meId: string;
  items: readonly T[];
  events: readonly ItemEvent[];
  people: readonly Person[];
}

export interface AwaitingReply<T extends Item = Item> {
  item: T;
  authorId: string;
  eventId: string;
  /** The reply's trimmed text ends with "?". */
  question: boolean;
}

function pick<T extends Item>(items: readonly T[], ids: readonly string[]): T[] {
  const byId = new Map(items.map((item) => [item.id, item] as const));
  return ids.map((id) => byId.get(id)!);
}

// ---- Due dates ----

/** The item's deadline in milliseconds; null for an inferred, missing or unparsable date. */
export function actualDueAt(item: Item, module?: CoreModule): number | null {
  return invoke<number | null>('actualDueAt', { item }, module);
}

/** 17:00 company time `n` working days after `from` (an ISO instant). */
export function addWorkingDays(from: InstantInput, n: number, tz: string, module?: CoreModule): string {
  return invoke<string>('addWorkingDays', { from, n, tz }, module);
}

export function inferDueAt(type: ItemType, from: InstantInput, tz: string, module?: CoreModule): string {
  return invoke<string>('inferDueAt', { type, from, tz }, module);
}

/** The Box's chosen date (an ISO instant at 17:00 company time), or null for `auto`. */
export function chosenDueAt(choice: DueChoice, now: InstantInput, tz: string, module?: CoreModule): string | null {
  return invoke<string | null>('chosenDueAt', { choice, now, tz }, module);
}

export function compareActualDue(a: Item, b: Item, module?: CoreModule): number {
  return invoke<number>('compareActualDue', { a, b }, module);
}

export function isOverdue(item: Item, now: InstantInput, module?: CoreModule): boolean {
  return invoke<boolean>('isOverdue', { item, now }, module);
}

export function isDueToday(item: Item, now: InstantInput, tz: string, module?: CoreModule): boolean {
  return invoke<boolean>('isDueToday', { item, now, tz }, module);
}

export function daysLate(item: Item, now: InstantInput, module?: CoreModule): number {
  return invoke<number>('daysLate', { item, now }, module);
}

/** An Outlook finding's date as day and short month (and year when not this year), or null. */
export function outlookDueDate(value: string | null | undefined, locale: string, now: InstantInput,
  module?: CoreModule): string | null {
  return invoke<string | null>('outlookDueDate', { value: value ?? null, locale, now }, module);
}

// ---- Queue selection and order ----

export function buildQueue<T extends Item>(items: readonly T[], meId: string, now: InstantInput, tz: string,
  module?: CoreModule): BuiltQueue<T> {
  const ids = invoke<{ items: string[]; snoozed: string[]; sent: string[]; sentOverdue: number }>(
    'buildQueue', { items, meId, now, tz }, module);
  return { items: pick(items, ids.items), snoozed: pick(items, ids.snoozed), sent: pick(items, ids.sent),
    sentOverdue: ids.sentOverdue };
}

export function orderQueue<T extends Item>(items: readonly T[], now: InstantInput, tz: string,
  pins: readonly string[] = [], order: readonly string[] = [], module?: CoreModule): T[] {
  return pick(items, invoke<string[]>('orderQueue', { items, now, tz, pins, order }, module));
}

export function sortManualQueue<T extends Item>(items: readonly T[], pins: readonly string[] = [],
  order: readonly string[] = [], module?: CoreModule): T[] {
  return pick(items, invoke<string[]>('sortManualQueue', { items, pins, order }, module));
}

/** The new saved order after a move within one section, or null when nothing changes. */
export function moveQueueItem(sectionIds: readonly string[], savedOrder: readonly string[], movingId: string,
  targetId: string, after: boolean, module?: CoreModule): string[] | null {
  return invoke<string[] | null>('moveQueueItem', { sectionIds, savedOrder, movingId, targetId, after }, module);
}

export function queuePreferences(state: QueuePreferenceState, companyId: string, module?: CoreModule): QueuePreferences {
  return invoke<QueuePreferences>('queuePreferences', { state, companyId }, module);
}

// ---- Filters and categories ----

export interface FilterSources {
  events: readonly ItemEvent[];
  people: readonly Person[];
  subjects: readonly Area[];
}

export function filterPersonalQueue<T extends Item>(items: readonly T[], filters: QueueFilters, sources: FilterSources,
  now: InstantInput, module?: CoreModule): T[] {
  return pick(items, invoke<string[]>('filterPersonalQueue', { items, filters, ...sources, now }, module));
}

export function workCategory(item: Item, meId: string, mode: WorkMode, now: InstantInput,
  module?: CoreModule): WorkCategory {
  return invoke<WorkCategory>('workCategory', { item, meId, mode, now }, module);
}

// ---- The person's own requests ----

export function authoredPosts<T extends Item>(state: AuthoredState<T>, now: InstantInput,
  module?: CoreModule): { active: T[]; completed: T[] } {
  const ids = invoke<{ active: string[]; completed: string[] }>('authoredPosts', { state, now }, module);
  return { active: pick(state.items, ids.active), completed: pick(state.items, ids.completed) };
}

export function repliesAwaitingYou<T extends Item>(state: AuthoredState<T>,
  activeSent: readonly T[], module?: CoreModule): AwaitingReply<T>[] {
  const marks = invoke<{ itemId: string; authorId: string; eventId: string; question: boolean }[]>(
    'repliesAwaitingYou', { state, activeIds: activeSent.map((item) => item.id) }, module);
  const byId = new Map<string, T>(state.items.map((item) => [item.id, item]));
  return marks.map(({ itemId, ...mark }) => ({ item: byId.get(itemId)!, ...mark }));
}
