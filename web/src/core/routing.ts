// Typed wrappers over the core's routing: text features, the subject scorer,
// routing evidence, the item type and the local matcher's decision. Scores
// and confidences are computed in the core, so the page, the native tests and
// the service agree on them to the last bit.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';
import type { Area, ItemType, RoutingExample } from './domain.ts';
import type { InstantInput } from './time.ts';

/** Delivered at or above this confidence (when the subject has an owner). */
export const DELIVER_THRESHOLD = 0.65;
/** Between this and DELIVER_THRESHOLD, a near-tie asks the sender. */
export const ASK_THRESHOLD = 0.45;
export const ROUTING_RETENTION_DAYS = 90;
export const ROUTING_STORE_LIMIT = 200;
export const ROUTING_CONTEXT_LIMIT = 20;

export interface RoutingFeatures {
  /** Lower-case, accents and marks removed, words separated by one space. */
  clean: string;
  /** Concept tags ("@billing") first, then the meaningful words. */
  tokens: string[];
  negated: boolean;
}

export type RankReason = 'words' | 'meaning' | 'learned' | 'completed';

export interface RankedSubject {
  areaId: string;
  score: number;
  reason: RankReason;
  conflicting: boolean;
  evidenceConflict: boolean;
}

export interface ClarifyingQuestion {
  question: string;
  options: { label: string; areaId: string }[];
}

export interface RouteResult {
  type: ItemType;
  areaId: string | null;
  ownerId: string | null;
  fallbackId: string | null;
  dueAt: null;
  dueIsInferred: true;
  confidence: number;
  explanation: string;
  clarifyingQuestion: ClarifyingQuestion | null;
}

/** Lessons for one decision: the learning scope (a company id), its examples and the time they are judged at. */
export interface Learning {
  scope: string;
  examples: readonly RoutingExample[];
  now: InstantInput;
}

/** Whom the explanation names: people (or any `{id, name}`) by id. */
export interface Named { id: string; name: string }

export function routingFeatures(text: string, module?: CoreModule): RoutingFeatures {
  return invoke<RoutingFeatures>('routingFeatures', { text }, module);
}

export function classify(body: string, module?: CoreModule): ItemType {
  return invoke<ItemType>('classify', { body }, module);
}

/** Every candidate with its score, best first (equal scores by subject id). */
export function semanticRank(
  body: string,
  areas: readonly Area[],
  examples: readonly RoutingExample[] = [],
  module?: CoreModule,
): RankedSubject[] {
  return invoke<RankedSubject[]>('semanticRank', { body, areas, examples }, module);
}

export function scoreArea(body: string, area: Area, examples: readonly RoutingExample[] = [], module?: CoreModule): number {
  return invoke<number>('scoreArea', { body, area, examples }, module);
}

export function routingSimilarity(body: string, knownBody: string, module?: CoreModule): number {
  return invoke<number>('routingSimilarity', { body, knownBody }, module);
}

export function similarWork(a: string, b: string, module?: CoreModule): boolean {
  return invoke<boolean>('similarWork', { a, b }, module);
}

export function selectRoutingExamples(
  body: string,
  examples: readonly RoutingExample[],
  module?: CoreModule,
): RoutingExample[] {
  return invoke<RoutingExample[]>('selectRoutingExamples', { body, examples }, module);
}

/** The evidence one decision may use; with `body`, the examples most like it. */
export function scopedRoutingExamples(
  examples: readonly RoutingExample[],
  companyId: string,
  activeAreaIds: readonly string[],
  now: InstantInput,
  body?: string,
  module?: CoreModule,
): RoutingExample[] {
  return invoke<RoutingExample[]>('scopedRoutingExamples', { examples, companyId, activeAreaIds, now, body: body ?? null }, module);
}

/** The kept examples after learning `evidence` (unchanged when a newer lesson of its item is kept). */
export function recordRoutingExample(
  examples: readonly RoutingExample[],
  evidence: RoutingExample,
  now: InstantInput,
  module?: CoreModule,
): RoutingExample[] {
  return invoke<RoutingExample[]>('recordRoutingExample', { examples, evidence, now }, module);
}

/** The local matcher's decision for a request among `areas` (only live leaves are candidates). */
export function route(
  body: string,
  areas: readonly Area[],
  people: readonly Named[] = [],
  learning?: Learning,
  module?: CoreModule,
): RouteResult {
  return invoke<RouteResult>('route', { body, areas, people, learning: learning ?? null }, module);
}
