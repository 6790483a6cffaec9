// Typed wrappers over the core's domain rules: the records and their wire
// form, the item state machine, the subject tree, suggested subjects and the
// read rules. Records cross the boundary as the JSON the service and the saved
// workspace use; the core keeps members it does not know.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { AreaCadence, InstantInput, QuietHours } from './time.ts';

export type Instant = string;

export type ItemState = 'needs_routing' | 'clarifying' | 'scheduled' | 'open' | 'snoozed' | 'done';
export type ItemType = 'request' | 'decision' | 'question' | 'fyi';
export type Visibility = 'public' | 'private';
export type Priority = 'high' | 'normal' | 'low';
export type EventKind =
  | 'created' | 'routed' | 'delivered' | 'claimed' | 'reassigned' | 'owner_transferred' | 'closed' | 'reopened'
  | 'reply' | 'retyped' | 'snoozed' | 'woken' | 'due_changed' | 'nudged' | 'escalated' | 'urgency_disputed'
  | 'priority_changed' | 'agent';
export type MembershipKind = 'member' | 'collaborator';
export type LanguageCode = 'en' | 'de' | 'fr' | 'it' | 'es' | 'pl' | 'nl' | 'sv';

export interface HistoryOwner { personId: string; basis: 'finished' | 'claimed' | 'answered'; count: number }

export interface SubjectSuggestion {
  name: string;
  parentId: string | null;
  source: 'ai' | 'basic';
  owners?: HistoryOwner[] | null;
}

export interface Item {
  id: string;
  companyId: string;
  visibility?: Visibility | null;
  type: ItemType;
  body: string;
  senderId: string;
  ownerId: string | null;
  eligibleOwnerIds?: string[] | null;
  claimedAt?: Instant | null;
  areaId: string | null;
  fallbackOwnerId: string | null;
  state: ItemState;
  dueAt: Instant | null;
  dueIsInferred: boolean;
  urgent: boolean;
  priority?: Priority | null;
  deliverAt: Instant;
  deliveredAt: Instant | null;
  closedAt: Instant | null;
  outcome: string | null;
  snoozedUntil: Instant | null;
  hasSnoozed: boolean;
  hasReopened: boolean;
  routingId: string | null;
  suggestedSubject?: SubjectSuggestion | null;
  watcherIds: string[];
  version: number;
  createdAt: Instant;
  updatedAt: Instant;
  [unknown: string]: unknown;
}

export interface ItemEvent {
  id: string;
  itemId: string;
  actorId: string | null;
  kind: EventKind;
  body: string | null;
  data: Record<string, unknown>;
  createdAt: Instant;
  [unknown: string]: unknown;
}

export interface Area {
  id: string;
  companyId: string;
  name: string;
  aliases: string[];
  ownerId: string | null;
  ownerIds?: string[] | null;
  fallbackId: string | null;
  parentId?: string | null;
  archivedAt: Instant | null;
  catchAll?: boolean | null;
  cadence?: AreaCadence | null;
  brand?: string | null;
  hasHiddenChildren?: boolean | null;
  [unknown: string]: unknown;
}

export interface Person {
  id: string;
  companyId: string;
  name: string;
  email: string;
  role: string | null;
  isAdmin: boolean;
  deactivatedAt: Instant | null;
  membershipKind?: MembershipKind | null;
  subjectAccessIds?: string[] | null;
  accessVersion?: number | null;
  title?: string | null;
  avatarVersion?: string | null;
  language?: LanguageCode | null;
  joinedAt?: Instant | null;
  [unknown: string]: unknown;
}

export interface CompanySettings {
  id: string;
  name: string;
  timezone: string;
  batchWindows: string[];
  quietHours?: QuietHours | null;
  subjectLanguage?: LanguageCode | null;
  aiMatching?: boolean | null;
  [unknown: string]: unknown;
}

export interface Coverage { toAt: Instant; coveredById: string | null; [unknown: string]: unknown }

export interface RoutingExample {
  sourceId: string;
  companyId: string;
  body: string;
  areaId: string;
  updatedAt: Instant;
  source?: string | null;
  senderId?: string | null;
  [unknown: string]: unknown;
}

export interface AgentRunSummary {
  id: string;
  itemId: string;
  agentId: string;
  agentName: string;
  state: 'ready' | 'running' | 'blocked' | 'awaiting_approval' | 'returned' | 'approved' | 'unavailable' | 'cancelled';
  mode?: 'work' | 'note' | null;
  helpState?: 'working' | 'needs_human' | 'returned' | null;
  [unknown: string]: unknown;
}

export interface RecordKinds {
  item: Item;
  event: ItemEvent;
  area: Area;
  person: Person;
  companySettings: CompanySettings;
  subjectSuggestion: SubjectSuggestion;
  coverage: Coverage;
  routingExample: RoutingExample;
  agentRunSummary: AgentRunSummary;
}

export interface DomainConstants {
  BODY_MAX: number;
  OUTCOME_MAX: number;
  SUBJECT_DEPTH_LIMIT: number;
  PATH_SEPARATOR: string;
  SUGGESTION_MAX: number;
  HISTORY_DAYS: number;
  HISTORY_MIN_ITEMS: number;
}

// ---- Records ----

/** Checks a record from outside and gives it back as the core writes it; throws CoreError naming the bad member. */
export function readRecord<K extends keyof RecordKinds>(kind: K, value: unknown, module?: CoreModule): RecordKinds[K] {
  return invoke<RecordKinds[K]>('domain.readRecord', { kind, value }, module);
}

export function areaOwners(area: Area, module?: CoreModule): string[] {
  return invoke<string[]>('domain.areaOwners', { area }, module);
}

export function domainConstants(module?: CoreModule): DomainConstants {
  return invoke<DomainConstants>('domain.constants', {}, module);
}

// ---- Item state machine ----

export interface ActionContext {
  /** The person acting; null for the system. */
  actorId: string | null;
  /** Whether the actor is an active person of the company. */
  companyMember: boolean;
  now: InstantInput;
  /** Identifiers for the events the action writes, in order; fresh ones after these. */
  eventIds?: string[];
}

export type ActionResult =
  | { ok: true; item: Item; events: ItemEvent[] }
  | { ok: false; reason: string };

export interface HandOffTarget {
  areaId: string | null;
  ownerIds: string[];
  fallbackId: string | null;
  label: string;
}

type ActionArgs = {
  deliver: Record<string, never>;
  markDone: { outcome: string | null };
  withdraw: Record<string, never>;
  reopen: { reason: string };
  reply: { body: string };
  claim: Record<string, never>;
  assignUnclaimed: { toOwnerId: string };
  handOffHeld: { target: HandOffTarget; deliverAt: Instant; urgent: boolean };
  reassign: { toOwnerId: string | null; deliverAt?: Instant };
  retype: { type: ItemType; recomputedDueAt: Instant | null };
  snooze: { until: Instant; reason: string };
  wake: Record<string, never>;
  wakeNow: Record<string, never>;
  transferOwner: { toOwnerId: string; eligibleIds: string[]; deliverAt: Instant; expectedVersion: number };
  changeDue: { dueAt: Instant; expectedVersion?: number };
  nudge: Record<string, never>;
  escalate: { toOwnerId: string; deliverAt: Instant; reason: string };
  autoCloseFyi: Record<string, never>;
  seenFyi: Record<string, never>;
};
export type ItemAction = keyof ActionArgs;

/** Runs one action of the state machine; a refusal is a result, not an exception. */
export function act<A extends ItemAction>(action: A, item: Item, context: ActionContext, args: ActionArgs[A],
  module?: CoreModule): ActionResult {
  return invoke<ActionResult>('domain.act', { ...args, action, item, context }, module);
}

const none = {} as Record<string, never>;
type Ctx = ActionContext;
type M = CoreModule | undefined;

export const deliver = (item: Item, ctx: Ctx, m?: M) => act('deliver', item, ctx, none, m);
export const markDone = (item: Item, outcome: string | null, ctx: Ctx, m?: M) => act('markDone', item, ctx, { outcome }, m);
export const withdraw = (item: Item, ctx: Ctx, m?: M) => act('withdraw', item, ctx, none, m);
export const reopen = (item: Item, reason: string, ctx: Ctx, m?: M) => act('reopen', item, ctx, { reason }, m);
export const reply = (item: Item, body: string, ctx: Ctx, m?: M) => act('reply', item, ctx, { body }, m);
export const claim = (item: Item, ctx: Ctx, m?: M) => act('claim', item, ctx, none, m);
export const assignUnclaimed = (item: Item, toOwnerId: string, ctx: Ctx, m?: M) =>
  act('assignUnclaimed', item, ctx, { toOwnerId }, m);
export const handOffHeld = (item: Item, target: HandOffTarget, deliverAt: Instant, urgent: boolean, ctx: Ctx, m?: M) =>
  act('handOffHeld', item, ctx, { target, deliverAt, urgent }, m);
/** "Not mine": without a new owner the item goes back to be routed. */
export const reassign = (item: Item, toOwnerId: string | null, deliverAt: Instant | undefined, ctx: Ctx, m?: M) =>
  act('reassign', item, ctx, deliverAt === undefined ? { toOwnerId } : { toOwnerId, deliverAt }, m);
export const retype = (item: Item, type: ItemType, recomputedDueAt: Instant | null, ctx: Ctx, m?: M) =>
  act('retype', item, ctx, { type, recomputedDueAt }, m);
export const snooze = (item: Item, until: Instant, reason: string, ctx: Ctx, m?: M) =>
  act('snooze', item, ctx, { until, reason }, m);
export const wake = (item: Item, ctx: Ctx, m?: M) => act('wake', item, ctx, none, m);
export const wakeNow = (item: Item, ctx: Ctx, m?: M) => act('wakeNow', item, ctx, none, m);
export const transferOwner = (item: Item, toOwnerId: string, eligibleIds: string[], deliverAt: Instant,
  expectedVersion: number, ctx: Ctx, m?: M) =>
  act('transferOwner', item, ctx, { toOwnerId, eligibleIds, deliverAt, expectedVersion }, m);
export const changeDue = (item: Item, dueAt: Instant, ctx: Ctx, expectedVersion?: number, m?: M) =>
  act('changeDue', item, ctx, expectedVersion === undefined ? { dueAt } : { dueAt, expectedVersion }, m);
export const nudge = (item: Item, ctx: Ctx, m?: M) => act('nudge', item, ctx, none, m);
export const escalate = (item: Item, toOwnerId: string, deliverAt: Instant, reason: string, ctx: Ctx, m?: M) =>
  act('escalate', item, ctx, { toOwnerId, deliverAt, reason }, m);
export const autoCloseFyi = (item: Item, ctx: Ctx, m?: M) => act('autoCloseFyi', item, ctx, none, m);
export const seenFyi = (item: Item, ctx: Ctx, m?: M) => act('seenFyi', item, ctx, none, m);

export function canReopenItem(item: Item, actorId: string | null, now: InstantInput, module?: CoreModule): boolean {
  return invoke<boolean>('domain.canReopenItem', { item, actorId, now }, module);
}

export function canClaimItem(item: Item, actorId: string | null, module?: CoreModule): boolean {
  return invoke<boolean>('domain.canClaimItem', { item, actorId }, module);
}

/** Half way from delivery to the deadline; null when either does not parse. */
export function nudgeAt(deliveredAt: Instant, dueAt: Instant, module?: CoreModule): Instant | null {
  return invoke<Instant | null>('domain.nudgeAt', { deliveredAt, dueAt }, module);
}

// ---- Subject tree ----

export function childrenOf(areas: Area[], parentId: string | null, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.childrenOf', { areas, parentId }, module);
}
export function isLeaf(areas: Area[], areaId: string, module?: CoreModule): boolean {
  return invoke<boolean>('domain.isLeaf', { areas, areaId }, module);
}
export function ancestorsOf(areas: Area[], areaId: string, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.ancestorsOf', { areas, areaId }, module);
}
export function descendantsOf(areas: Area[], areaId: string, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.descendantsOf', { areas, areaId }, module);
}
export function depthOf(areas: Area[], areaId: string, module?: CoreModule): number {
  return invoke<number>('domain.depthOf', { areas, areaId }, module);
}
export function subjectPath(areas: Area[], areaId: string, separator?: string, module?: CoreModule): string {
  return invoke<string>('domain.subjectPath', { areas, areaId, separator: separator ?? null }, module);
}
export function pathOf(areas: Area[], areaId: string, module?: CoreModule): string {
  return subjectPath(areas, areaId, undefined, module);
}
export function parentPathOf(areas: Area[], areaId: string, module?: CoreModule): string {
  return invoke<string>('domain.parentPathOf', { areas, areaId }, module);
}
/** Each live subject's own figure plus its live children's totals. */
export function rollup(areas: Area[], own: Record<string, number>, module?: CoreModule): Record<string, number> {
  return invoke<Record<string, number>>('domain.rollup', { areas, own }, module);
}
export function byPath(areas: Area[], locale?: string, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.byPath', { areas, locale: locale ?? '' }, module);
}
/** Where work can go, labelled by path in this order. */
export function leafSubjects(areas: Area[], locale?: string, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.leafSubjects', { areas, locale: locale ?? '' }, module);
}
/** Where a subject (null: a new one) may be placed. */
export function parentChoices(areas: Area[], movingId: string | null, locale?: string, module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.parentChoices', { areas, movingId, locale: locale ?? '' }, module);
}

// ---- Suggested subjects ----

export interface SuggestionOffer {
  suggestion: SubjectSuggestion;
  role: 'sender' | 'sorter';
  parentPath: string | null;
  catchAllName: string | null;
}

export type OwnerChoice = { kind: 'me' } | { kind: 'person'; personId: string } | { kind: 'nobody' };

export type JourneyPlan =
  | { kind: 'wait' }
  | { kind: 'land'; target: string }
  | { kind: 'suggest'; restOn: string; landOn: string | null; name: string; parentId: string | null };

export function cleanSuggestionName(raw: unknown, module?: CoreModule): string | null {
  return invoke<string | null>('domain.cleanSuggestionName', { raw: raw ?? null }, module);
}
export function similarSubjectNames(a: string, b: string, module?: CoreModule): boolean {
  return invoke<boolean>('domain.similarSubjectNames', { a, b }, module);
}
export function suggestionParents(areas: Area[], module?: CoreModule): Area[] {
  return invoke<Area[]>('domain.suggestionParents', { areas }, module);
}
export function validSuggestion(name: unknown, parentId: unknown, areas: Area[], source: 'ai' | 'basic',
  module?: CoreModule): SubjectSuggestion | null {
  return invoke<SubjectSuggestion | null>('domain.validSuggestion',
    { name: name ?? null, parentId: parentId ?? null, areas, source }, module);
}
export function liveSuggestion(item: Item, areas: Area[], module?: CoreModule): SubjectSuggestion | null {
  return invoke<SubjectSuggestion | null>('domain.liveSuggestion', { item, areas }, module);
}
export function basicSuggestion(body: string, language: string, areas: Area[], module?: CoreModule): SubjectSuggestion | null {
  return invoke<SubjectSuggestion | null>('domain.basicSuggestion', { body, language, areas }, module);
}
export function suggestionOffer(item: Item, areas: Area[], people: Person[], meId: string,
  module?: CoreModule): SuggestionOffer | null {
  return invoke<SuggestionOffer | null>('domain.suggestionOffer', { item, areas, people, meId }, module);
}
export function likelyOwners(offer: SuggestionOffer, areas: Area[], people: Person[], meId: string,
  module?: CoreModule): string[] {
  return invoke<string[]>('domain.likelyOwners', { offer, areas, people, meId }, module);
}
export function ownerIdsFor(choice: OwnerChoice, meId: string, module?: CoreModule): string[] {
  return invoke<string[]>('domain.ownerIdsFor', { choice, meId }, module);
}
export function journeyPlan(item: Item | null, areas: Area[], offer: SuggestionOffer | null,
  module?: CoreModule): JourneyPlan {
  return invoke<JourneyPlan>('domain.journeyPlan', { item, areas, offer }, module);
}

/** People who took care of work similar to `text` in the last 90 days, best first, at most three. */
export function historyOwnersFrom(text: string, items: Item[], events: ItemEvent[], people: Person[],
  now: InstantInput, excludeItemId: string | null = null, module?: CoreModule): HistoryOwner[] {
  return invoke<HistoryOwner[]>('domain.historyOwnersFrom', { text, items, events, people, now, excludeItemId }, module);
}

// ---- Read rules ----

export function canReadArea(area: Area, person: Person, module?: CoreModule): boolean {
  return invoke<boolean>('domain.canReadArea', { area, person }, module);
}
/** Current membership and current subject owners decide; admins do not bypass. */
export function canReadItem(item: Item, personId: string, people: Person[], areas: Area[], module?: CoreModule): boolean {
  return invoke<boolean>('domain.canReadItem', { item, personId, people, areas }, module);
}
