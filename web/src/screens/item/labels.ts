// The words of the page's model: event labels with their actors, status
// lines and dates in the person's language on the company's clock. Which
// label or line applies the core has decided already.
import { clockFields, copy, locale } from '../../copy/index.ts';
import type { Actor, EventLabel, StatusLine, TimelineEntry } from '../../core/item.ts';
import { statusText as receiptStatusText } from '../box/receipt.tsx';
import { dateAndTime, statusText as queueStatusText } from '../queue/format.ts';

function format(at: number, zone: string, options: Intl.DateTimeFormatOptions): string {
  try {
    return new Intl.DateTimeFormat(locale(), { ...options, timeZone: zone }).format(new Date(at));
  } catch {
    return new Intl.DateTimeFormat(locale(), options).format(new Date(at));
  }
}

/** Short month, day and clock time. */
export const monthDayTime = (at: number, zone: string) => format(at, zone, { month: 'short', day: 'numeric', ...clockFields() });
export const clock = (at: number, zone: string) => format(at, zone, clockFields());
/** Weekday, month, day and time. */
export const dueWhen = dateAndTime;

export function labelText(label: EventLabel): string {
  const t = copy.item;
  switch (label.key) {
    case 'created': return t.labelCreated;
    case 'delivered': return t.labelDelivered;
    case 'replied': return t.labelReplied;
    case 'claimed': return t.labelClaimed;
    case 'assignedUnclaimed': return t.labelAssignedUnclaimed(label.name);
    case 'responsibilityChanged': return t.labelResponsibilityChanged;
    case 'givenSubject': return label.text ?? t.labelGivenSubject;
    case 'createdSubject':
      return label.byMe
        ? t.labelCreatedSubjectByYou(label.subject ?? '')
        : t.labelCreatedSubject(label.name ?? t.formerColleague, label.subject ?? '');
    case 'transferredTo': return t.labelTransferredTo(label.name ?? '');
    case 'transferred': return t.labelTransferred;
    case 'markedDone': return t.labelMarkedDone;
    case 'withdrew': return t.labelWithdrew;
    case 'snoozed': return t.labelSnoozed;
    case 'woken': return t.labelWoken;
    case 'reopened': return t.labelReopened;
    case 'escalated': return t.labelEscalated;
    case 'nudged': return t.labelNudged;
    case 'dueChanged': return t.labelDueChanged;
    case 'retyped': return t.labelRetyped;
    case 'urgencyDisputed': return t.labelUrgencyDisputed;
    case 'priorityChanged': return t.labelPriorityChanged;
    case 'agentNoteRequested': return t.labelAgentNoteRequested(label.agent);
    case 'agentNote': return t.labelAgentNote(label.agent);
    case 'agentProposed': return t.labelAgentProposed(label.agent);
    case 'agentApproved': return t.labelAgentApproved(label.agent);
    case 'agentDelegated': return t.labelAgentDelegated(label.agent);
    case 'agentUpdated': return t.labelAgentUpdated(label.agent);
    default: return t.labelWorkUpdated;
  }
}

/** "You", the person's name, "A former colleague", or the product for the system. */
export function actorName(actor: Actor): string {
  if (actor.kind === 'me') return copy.item.you;
  if (actor.kind === 'person') return actor.name;
  if (actor.kind === 'former') return copy.item.formerColleague;
  return copy.shell.productName;
}

/** Labels that say what happened to the work, not what someone did: no actor goes in front of them. */
const HAPPENED: ReadonlySet<string> = new Set(['delivered', 'responsibilityChanged', 'transferred', 'nudged', 'workUpdated']);

/** The activity list's line: "{actor} {label}". Subject-creation labels already name who did it. */
export function activityText(entry: TimelineEntry): string {
  const label = labelText(entry.label);
  if (entry.label.key === 'createdSubject' || entry.label.key === 'givenSubject' && entry.label.text) return label;
  if (HAPPENED.has(entry.label.key)) return label;
  return copy.item.activityLine(actorName(entry.actor), label);
}

export function statusText(line: StatusLine, zone: string): string {
  if (line.kind === 'scheduledFor') return copy.item.scheduledFor(line.ownerName ?? '');
  if (line.kind === 'receipt') return receiptStatusText(line.receipt);
  return queueStatusText({ status: line.queue, ownerName: line.ownerName, snoozedUntil: line.snoozedUntil }, zone);
}
