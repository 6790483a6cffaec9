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
  /** The person sent it: the row says "You", not their own name. */
  sentByMe: boolean;
  ownerName: string | null;
  subject: SubjectKind;
  subjectName: string;
  status: StatusKind;
  /** Milliseconds, while snoozed. */
  snoozedUntil: number | null;
  private: boolean;
  /** Sent as urgent: delivered at once. */
  urgent: boolean;
  replies: number;
  /** Replies from others after the person last had the conversation on screen. */
  newReplies: number;
  pinned: boolean;
  /** A pin change of the person's is still on its way: the pin control waits. */
  pinWaiting: boolean;
  /** A row of the folded "Waiting on others" list. */
  waitingOnOthers: boolean;
  /** Arrange moves a row only within its section; `none` rows do not move. */
  section: RowSection;
  due: { kind: DueKind; days: number; at: number };
  written: { kind: WrittenKind; at: number };
  canFinish: boolean;
  canSendBack: boolean;
  canSnooze: boolean;
  closeIt: boolean;
}

export type RowSection = 'none' | 'pinned' | 'unpinned';

/** "Show" (My queue) and "Lifecycle" (Waiting) choices of the filter panel. */
export type QueueStatus = 'all' | 'claim' | 'soon' | 'overdue' | 'needs_subject' | 'scheduled' | 'owned';

export interface SubjectOption {
  id: string;
  path: string;
}

export interface FinishedForYou {
  id: string;
  title: string;
  /** null: a former colleague. */
  finisherName: string | null;
  closedAt: number;
}

export interface SnoozedRow {
  id: string;
  title: string;
  snoozedUntil: string | null;
  mine: boolean;
}

export interface QueueScreen {
  /** The list's rows in order; with a `limit`, only that many from the top. */
  rows: QueueRow[];
  /** Every row's id in order, drawn or not. */
  ids: string[];
  /** Arrange's two sections (ids in order); rows that are not queue work are in neither. */
  sections: { pinned: string[]; unpinned: string[] };
  /** Items in the list before the tab and the search. */
  total: number;
  counts: Record<'all' | RowCategory, number>;
  snoozed: SnoozedRow[];
  timezone: string;
  /** The subjects that hold items of the list, by path. */
  subjects: SubjectOption[];
  /** Filters set in the panel (not the search or the tab). */
  activeFilters: number;
  /** Any filter, the search or a tab narrows the list. */
  filtering: boolean;
  /** My queue: sent work someone else finished within the last day. */
  forYou: FinishedForYou[];
  /** My queue: the rest of the person's open sent work (at most 20 rows). */
  waiting: { rows: QueueRow[]; count: number; late: number };
  /** A refused order change waits for the person: no moves meanwhile. */
  orderBlocked: boolean;
  /** The service's refusal of the person's order change, to retry or discard. */
  orderError: FailedPreference | null;
  /** Refused pin changes, by item. */
  pinErrors: FailedPreference[];
}

export interface FailedPreference {
  opId: string;
  itemId: string;
  message: string;
}

export interface QueueScreenRequest {
  mode: QueueMode;
  category?: 'all' | RowCategory;
  query?: string;
  now: InstantInput;
  status?: QueueStatus;
  /** A subject id; absent: all subjects. */
  subject?: string | null;
  /** Waiting: text in the responsible person's name. */
  owner?: string;
  /** Rows to return in full from the top (the rest only as ids); absent: all. */
  limit?: number;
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

export interface BulkChoices {
  canClaim: boolean;
  canDone: boolean;
  /** People the whole selection may be given to. */
  give: { id: string; name: string }[];
  outcomeLimit: number;
}

/** What the selected rows allow together. */
export function bulkChoices(ids: string[], module?: CoreModule): BulkChoices {
  return invoke<BulkChoices>('queueScreen.bulkChoices', { ids }, module);
}

export interface ArchiveScreen {
  rows: QueueRow[];
  /** Before the search. */
  total: number;
  timezone: string;
}

/** Finished work of the last 30 days, or (hidden) the conversations hidden on this device. */
export function archiveScreen(request: { hidden: boolean; query: string; now: InstantInput }, module?: CoreModule): ArchiveScreen {
  return invoke<ArchiveScreen>('queueScreen.archive', request, module);
}
