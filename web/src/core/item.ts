// Typed wrapper over the item conversation page's core: the page's model
// built from the store the core keeps, the changes it prepares through the
// state machine on the latest item, and the "Copy for AI" text.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { ReceiptStatus } from './box.ts';
import type { Item, ItemEvent } from './domain.ts';
import type { StatusKind } from './queue-screen.ts';
import type { InstantInput } from './time.ts';

export type ActorKind = 'me' | 'person' | 'former' | 'system';
/** `name` is the person's own (also for "me", for the avatar); empty for the system or someone who left. */
export interface Actor { kind: ActorKind; name: string }

export type LabelKey =
  | 'created' | 'delivered' | 'replied' | 'claimed' | 'assignedUnclaimed' | 'responsibilityChanged' | 'givenSubject'
  | 'createdSubject' | 'transferredTo' | 'transferred' | 'markedDone' | 'withdrew' | 'snoozed' | 'woken' | 'reopened'
  | 'escalated' | 'nudged' | 'dueChanged' | 'retyped' | 'urgencyDisputed' | 'priorityChanged' | 'agentNoteRequested'
  | 'agentNote' | 'agentProposed' | 'agentApproved' | 'agentDelegated' | 'agentUpdated' | 'workUpdated';

/** What an event's label says; unknown names are null and read as the fallback words. */
export interface EventLabel {
  key: LabelKey;
  name: string | null;
  subject: string | null;
  agent: string | null;
  text: string | null;
  byMe: boolean;
}

export interface TimelineEntry {
  id: string;
  kind: ItemEvent['kind'];
  /** Milliseconds. */
  at: number;
  actor: Actor;
  label: EventLabel;
  body: string | null;
  /** A reply continuing the one before (no repeated name and time). */
  grouped: boolean;
  /** Still waiting for the service's acknowledgement. */
  pending: boolean;
}


export interface StatusLine {
  kind: 'scheduledFor' | 'receipt' | 'queue';
  ownerName: string | null;
  /** The Box receipt's status line, used while an operation failed, asks, or changes the subject. */
  receipt: ReceiptStatus;
  /** The queue row's status line. */
  queue: StatusKind;
  snoozedUntil: number | null;
}

export interface FailedOperation { id: string; kind: string; error: string; review: boolean }

export interface PageActions {
  give: boolean;
  move: boolean;
  wake: boolean;
  snooze: boolean;
  notMine: boolean;
  pin: boolean;
  pinned: boolean;
  hide: boolean;
  withdraw: boolean;
  /** Another operation of the item waits: buttons that change it are disabled. */
  busy: boolean;
}

export interface PersonLine { role: 'sender' | 'responsible' | 'owner'; id: string; name: string | null; me: boolean }

export interface ConversationPage {
  id: string;
  item: Item;
  timezone: string;
  createdAt: number | null;
  title: string;
  titleSize: 'large' | 'medium' | 'small';
  type: Item['type'];
  state: Item['state'];
  done: boolean;
  private: boolean;
  subject: { id: string; name: string; parentPath: string } | null;
  restrictedSubject: boolean;
  /** The actual deadline (ms), none for an inferred date. */
  dueAt: number | null;
  outcome: string | null;
  sender: Actor;
  body: string;
  /** Everything after the request itself, in reading order. */
  timeline: TimelineEntry[];
  /** "With you" shows under this claim. */
  withYouAfter: string | null;
  replies: number;
  newestReply: { id: string; at: number } | null;
  /** The `conversationSeen` key of this person and item. */
  seenKey: string;
  canReply: boolean;
  status: StatusLine;
  failed: FailedOperation[];
  primary: { kind: 'none' | 'claim' | 'done'; disabled: boolean; needsOutcome: boolean; agentActive: boolean };
  reopen: boolean;
  actions: PageActions;
  giveTo: { id: string; name: string }[];
  moveTo: { id: string; path: string }[];
  member: boolean;
  people: PersonLine[];
  /** The six newest events other than replies, newest first. */
  activity: TimelineEntry[];
  account: string;
  /** Sent as urgent: delivered at once. */
  urgent: boolean;
}

export function conversationPage(id: string, now: InstantInput, module?: CoreModule): ConversationPage | null {
  return invoke<ConversationPage | null>('item.page', { id, now }, module);
}

export type Intent = 'claim' | 'done' | 'withdraw' | 'reopen' | 'wake' | 'reply' | 'give' | 'move';

export interface IntentArgs {
  outcome?: string | null;
  /** The reopen reason or the reply's text. */
  text?: string;
  personId?: string;
  areaId?: string;
}

export type Prepared = { ok: true; item: Item; events: ItemEvent[] } | { ok: false; reason: string };

/** The state machine's answer for `intent` on the store's latest copy of the item. */
export function prepareIntent(id: string, intent: Intent, args: IntentArgs, now: InstantInput, module?: CoreModule): Prepared {
  return invoke<Prepared>('item.prepare', { id, intent, now, ...args }, module);
}

/** The plain text "Copy for AI" puts on the clipboard. */
export function copyForAiText(id: string, module?: CoreModule): string {
  return invoke<string>('item.copyText', { id }, module);
}
