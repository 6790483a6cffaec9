// Typed wrappers over the Box's rules in the core: the item a request becomes
// in the local workspace, the "@name" hint and the later delivery windows.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { DueChoice } from './queue.ts';

export type Visibility = 'public' | 'private';

export interface BoxRequest {
  body: string;
  urgent: boolean;
  due: DueChoice;
  visibility: Visibility;
  /** A subject the sender chose; the Box itself never does. */
  areaId?: string | null;
  /** A later delivery beat in ms; null keeps the next window. */
  window?: number | null;
}

export interface RouteOutcome {
  kind: 'routed' | 'held';
  itemId: string;
  ownerName: string | null;
  subjectName: string | null;
  arriveAt: number;
  own: boolean;
  ownerCount: number;
}

export interface PreparedItem {
  item: Record<string, unknown> & { id: string };
  events: Record<string, unknown>[];
  outcome: RouteOutcome;
}

/** The item, its first events and the outcome, for the store to add. */
export function prepareRequest(request: BoxRequest, now: number, module?: CoreModule): PreparedItem {
  return invoke<PreparedItem>('box.prepare', { ...request, now }, module);
}

export interface NameHint {
  name: string;
  subjects: string[];
}

export function nameHint(text: string, module?: CoreModule): NameHint | null {
  return invoke<NameHint | null>('box.nameHint', { text }, module);
}

export interface WindowChoice {
  at: number;
  /** Company-local days from today. */
  dayOffset: number;
  /** 0 for Sunday. */
  weekday: number;
}

export function deliveryWindows(now: number, module?: CoreModule): WindowChoice[] {
  return invoke<WindowChoice[]>('box.deliveryWindows', { now }, module);
}

export interface FormFacts {
  hasSession: boolean;
  collaborator: boolean;
  firstRequest: boolean;
  examples: number;
  severalCompanies: boolean;
  windows: number;
  bodyEmpty: boolean;
}

export interface FormSections {
  tabs: boolean;
  company: boolean;
  first: 'none' | 'withExamples' | 'plain';
  examplesShown: number;
  doLater: boolean;
  deliver: boolean;
}

/** Which parts of the Box show before sending. */
export function formSections(facts: FormFacts, module?: CoreModule): FormSections {
  return invoke<FormSections>('box.form', facts, module);
}

export type ReceiptHeadline =
  | 'notSaved' | 'needsSubject' | 'needsAttention' | 'findingSubject' | 'routingToSubject'
  | 'yours' | 'yoursAt' | 'yoursDone' | 'sentOwner' | 'sentShared' | 'routedTo' | 'request';
export type ReceiptStatus =
  | 'needsSubject' | 'needsAttention' | 'findingSubject' | 'completed' | 'localPreview' | 'scheduled'
  | 'awaitingClaim' | 'assigned';
export type SaveState = 'saving' | 'saved' | 'failed';

export interface Receipt {
  gone: boolean;
  headline: ReceiptHeadline;
  status: ReceiptStatus;
  below: 'saveRetry' | 'routingWait' | 'arrival';
  arrival: 'none' | 'at' | 'now';
  subjectName: string;
  ownerName: string;
  ownerId: string;
  ownerCount: number;
  arriveAt: number;
  own: boolean;
  routed: boolean;
  operationError: string | null;
  attachments: boolean;
  uploadsPending: boolean;
  canClaim: boolean;
  followInWaiting: boolean;
  viewInWaiting: boolean;
  buttonsEnabled: boolean;
  route: { id: string; name: string }[];
  suggested: string | null;
}

export interface ReceiptFacts {
  itemId: string;
  save: SaveState;
  choiceOpen?: boolean;
  local: boolean;
  /** Named only when the device holds several companies. */
  company?: string | null;
}

/** What the receipt of a sent request says, read from what this device stored. */
export function receiptOf(facts: ReceiptFacts, module?: CoreModule): Receipt {
  return invoke<Receipt>('box.receipt', facts, module);
}

/** Whether a sent request travels on the map (wide windows) or stays in the Box. */
export function journeyOnMap(windowWidth: number, module?: CoreModule): boolean {
  return invoke<boolean>('box.journeyOnMap', { windowWidth }, module);
}

export interface MapNode {
  id: string;
  parentId: string | null;
  name: string;
  depth: number;
  tone: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface JourneyLeg {
  from: string;
  to: string;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  startAt: number;
  endAt: number;
}

export interface JourneyPlan {
  /** False while the item has no subject: the dot rests on the root's edge. */
  travels: boolean;
  subjectId: string | null;
  route: string[];
  legs: JourneyLeg[];
  highlights: { id: string; from: number; to: number }[];
  restX: number;
  restY: number;
  landAt: number;
  pulseUntil: number;
  trailFadeAt: number;
  stepBackAt: number;
  glideUntil: number;
}

export interface JourneyMap {
  company: string;
  root: MapNode;
  entries: MapNode[];
  width: number;
  height: number;
  framing: { scale: number; x: number; y: number };
  journey: JourneyPlan;
}

/** The whole tree laid out and framed beside the card, with the trip timed from `start` (ms). */
export function journeyMap(
  args: { itemId: string; start: number; spaceWidth: number; spaceHeight: number; reducedMotion: boolean },
  module?: CoreModule,
): JourneyMap {
  return invoke<JourneyMap>('box.journeyMap', args, module);
}
