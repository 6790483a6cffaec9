// Instants of the queue's rows in the person's language, on the company's
// clock. Which words apply (today, overdue, …) the core has decided already.
import { clockFields, copy, locale } from '../../copy/index.ts';
import type { QueueRow } from '../../core/queue-screen.ts';

// Making a formatter costs far more than using one, and a long list formats
// thousands of instants per render: keep one per language, zone and style.
const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(zone: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const language = locale();
  const key = `${language}|${zone}|${JSON.stringify(options)}`;
  let found = formatters.get(key);
  if (!found) {
    try {
      found = new Intl.DateTimeFormat(language, { ...options, timeZone: zone });
    } catch {
      // An unknown zone: the device's own clock rather than no time at all.
      found = new Intl.DateTimeFormat(language, options);
    }
    formatters.set(key, found);
  }
  return found;
}

function format(at: number, zone: string, options: Intl.DateTimeFormatOptions): string {
  return formatter(zone, options).format(new Date(at));
}

export const clockTime = (at: number, zone: string) => format(at, zone, clockFields());
export const weekdayName = (at: number, zone: string) => format(at, zone, { weekday: 'long' });
export const dayAndMonth = (at: number, zone: string) => format(at, zone, { day: 'numeric', month: 'short' });
export const shortDate = (at: number, zone: string) => format(at, zone, { weekday: 'short', month: 'short', day: 'numeric' });
export const fullDateTime = (at: number, zone: string) =>
  format(at, zone, { dateStyle: 'full', timeStyle: 'short' } as Intl.DateTimeFormatOptions);
export const dateAndTime = (at: number, zone: string) =>
  format(at, zone, { weekday: 'short', month: 'short', day: 'numeric', ...clockFields() });

/** "today 09:30", "yesterday 17:02", "Tuesday 08:00" or "14 Dec". */
export function writtenText(row: QueueRow, zone: string): string {
  const { kind, at } = row.written;
  const q = copy.queue;
  if (kind === 'today') return q.writtenToday(clockTime(at, zone));
  if (kind === 'yesterday') return q.writtenYesterday(clockTime(at, zone));
  if (kind === 'weekday') return q.writtenWeekday(weekdayName(at, zone), clockTime(at, zone));
  return dayAndMonth(at, zone);
}

/** The due column's main line. */
export function dueText(row: QueueRow, zone: string): string {
  const { kind, days, at } = row.due;
  const q = copy.queue;
  switch (kind) {
    case 'completed': return q.completedOn(shortDate(at, zone));
    case 'none': return q.noDueDate;
    case 'overdueToday': return q.overdueToday;
    case 'overdue': return q.daysOverdue(days);
    case 'today': return q.dueToday;
    case 'upcoming': return q.dueWeekday(weekdayName(at, zone));
  }
}

export function categoryLabel(row: QueueRow, mode: 'queue' | 'posts'): string {
  const q = copy.queue;
  if (row.awaitingReply) return q.labelReply;
  if (row.waitingOnOthers) return q.labelWaiting;
  switch (row.category) {
    case 'claim': return mode === 'posts' ? q.labelAwaitingClaim : q.labelClaim;
    case 'decide': return q.labelDecide;
    case 'answer': return q.labelAnswer;
    case 'fyi': return q.labelFyi;
    default: return q.labelDo;
  }
}

/** Also the status line of an item's page, which has no row: only these three fields are read. */
export function statusText(row: Pick<QueueRow, 'status' | 'ownerName' | 'snoozedUntil'>, zone: string): string {
  const q = copy.queue;
  let text: string;
  switch (row.status) {
    case 'completed': text = q.statusCompleted; break;
    case 'needsSubject': text = q.needsSubject; break;
    case 'scheduled': text = q.statusScheduled; break;
    case 'awaitingOwner': text = q.statusAwaitingOwner; break;
    case 'withYou': text = q.withYou; break;
    case 'withOwner': text = q.withName(row.ownerName ?? ''); break;
    default: text = q.withAssignedOwner;
  }
  return row.snoozedUntil !== null ? text + q.snoozedSuffix(dateAndTime(row.snoozedUntil, zone)) : text;
}

export function subjectText(row: QueueRow): string {
  const q = copy.queue;
  if (row.subject === 'needsSubject') return q.needsSubject;
  if (row.subject === 'named') return row.subjectName;
  if (row.subject === 'restricted') return q.restrictedSubject;
  return q.noSubjectYet;
}

/** Who the meta line names: the owner in Waiting, the sender in My queue. */
export function personText(row: QueueRow, mode: 'queue' | 'posts'): string {
  const q = copy.queue;
  if (row.awaitingReply) return q.replyFrom(row.replyAuthorName);
  if (mode === 'posts') return row.ownerName ?? q.noOwnerYet;
  if (row.sentByMe) return copy.item.you;
  return row.senderName === null ? q.formerColleague : q.from(row.senderName);
}
