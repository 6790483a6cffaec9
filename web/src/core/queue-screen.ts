// Typed wrapper over the queue screen's rows, built in the core from the
// store it keeps: the page passes only the mode, the tab, the search and now.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { InstantInput } from './time.ts';

export type QueueMode = 'queue' | 'posts';
export type RowCategory = 'reply' | 'decide' | 'answer' | 'do' | 'claim' | 'fyi';
export const ROW_CATEGORIES: readonly RowCategory[] = ['reply', 'decide', 'answer', 'do', 'claim', 'fyi'];

export type DueKind = 'completed' | 'none' | 'overdueToday' | 'overdue' | 'today' | 'upcoming';
export type WrittenKind = 'today' | 'yesterday' | 'weekday' | 'date';
export type StatusKind = 'completed' | 'needsSubject' | 'scheduled' | 'awaitingOwner' | 'withYou' | 'withOwner' | 'withUnknown';
export type SubjectKind = 'needsSubject' | 'named' | 'restricted' | 'none';

export interface QueueRow {
  id: string;
  category: RowCategory;
  awaitingReply: boolean;
  replyAuthorName: string;
  title: string;
  preview: string;
  body: string;
  state: string;
  /** null: a former colleague. */
  senderName: string | null;
  ownerName: string | null;
  subject: SubjectKind;
  subjectName: string;
  status: StatusKind;
  /** Milliseconds, while snoozed. */
  snoozedUntil: number | null;
  private: boolean;
  replies: number;
  pinned: boolean;
  due: { kind: DueKind; days: number; at: number };
  written: { kind: WrittenKind; at: number };
  canFinish: boolean;
  canSendBack: boolean;
  canSnooze: boolean;
  closeIt: boolean;
}

export interface SnoozedRow {
  id: string;
  title: string;
  snoozedUntil: string | null;
  mine: boolean;
}

export interface QueueScreen {
  rows: QueueRow[];
  /** Items in the list before the tab and the search. */
  total: number;
  counts: Record<'all' | RowCategory, number>;
  snoozed: SnoozedRow[];
  timezone: string;
}

export interface QueueScreenRequest {
  mode: QueueMode;
  category?: 'all' | RowCategory;
  query?: string;
  now: InstantInput;
}

export function queueScreen(request: QueueScreenRequest, module?: CoreModule): QueueScreen {
  return invoke<QueueScreen>('queueScreen.rows', request, module);
}

export type SnoozeChoice = 'inOneHour' | 'thisAfternoon' | 'tomorrowMorning' | 'mondayMorning';

/** The snooze sheet's return times (ms), earliest first, none after the deadline. */
export function snoozeCandidates(now: InstantInput, deadline: InstantInput | null, module?: CoreModule):
  { candidates: { choice: SnoozeChoice; at: number }[]; timezone: string } {
  return invoke('queueScreen.snoozeCandidates', { now, deadline }, module);
}
