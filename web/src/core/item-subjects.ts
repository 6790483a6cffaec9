// Typed wrappers over the core's rules for an item's subject: the subject
// choice and the suggested-subject card as view-models, and the local
// workspace's changes as answers the page applies through its store.
import type { CoreModule } from './module.ts';
import { invoke } from './index.ts';

export interface SubjectOption {
  id: string;
  name: string;
  path: string;
  /** Null for someone this workspace no longer knows (a former colleague). */
  ownerNames: (string | null)[];
}

export interface OptionGroup {
  /** Empty for top-level subjects. */
  parentPath: string;
  subjects: SubjectOption[];
}

export interface CatchAllChoice {
  kind: 'keep' | 'handTo';
  areaId: string;
  name: string;
  ownerNames: string[];
}

export interface CreationRecord {
  itemId: string;
  companyId: string;
  personId: string;
  id: string;
  name: string;
  ownerIds: string[];
  created: boolean;
}

export interface SubjectChoiceView {
  mayChoose: boolean;
  senderName: string | null;
  catchAll: CatchAllChoice | null;
  groups: OptionGroup[];
  mayCreate: boolean;
  /** An earlier attempt to create a subject for this item, when one was recorded. */
  creation: CreationRecord | null;
}

/** The choice for an item that needs a subject; null when it needs none. */
export function subjectChoice(itemId: string, query: string, module?: CoreModule): SubjectChoiceView | null {
  return invoke('itemSubjects.choice', { itemId, query }, module);
}

export interface ItemChange {
  item: Record<string, unknown> & { id: string };
  events: Record<string, unknown>[];
}

/** The held item routed into the chosen subject (local workspace); throws the refusal. */
export function chooseSubject(itemId: string, areaId: string, now: number, suggested = false, module?: CoreModule): ItemChange {
  return invoke('itemSubjects.choose', { itemId, areaId, now, suggested }, module);
}

export interface DraftCheck {
  problem: string | null;
  /** A live top-level subject with this name, offered instead. */
  existing: { id: string; name: string } | null;
}

export function checkSubjectDraft(draft: { id: string; name: string; ownerIds: string[] }, module?: CoreModule): DraftCheck {
  return invoke('itemSubjects.checkDraft', draft, module);
}

export interface OwnerCandidate {
  id: string;
  name: string;
  email: string;
  active: boolean;
  pending: boolean;
  me: boolean;
}

export function ownerCandidates(query: string, chosen: string[], module?: CoreModule): OwnerCandidate[] {
  return invoke('itemSubjects.ownerCandidates', { query, chosen }, module);
}

export interface CreationStep {
  kind: 'done' | 'write' | 'refused';
  areaId: string | null;
  refusal: string | null;
  /** Store fields to set (and save) before going on. */
  patch: Record<string, unknown> | null;
}

export function beginSubjectCreation(
  itemId: string,
  draft: { id: string; name: string; ownerIds: string[] },
  module?: CoreModule,
): CreationStep {
  return invoke('itemSubjects.beginCreation', { itemId, ...draft }, module);
}

export function finishSubjectCreation(itemId: string, module?: CoreModule): CreationStep {
  return invoke('itemSubjects.finishCreation', { itemId }, module);
}

export interface CardPerson {
  id: string;
  name: string;
}

export interface SuggestionCardView {
  name: string;
  parentId: string | null;
  parentPath: string | null;
  role: 'sender' | 'sorter';
  catchAllName: string | null;
  likely: CardPerson[];
  preselected: string | null;
  similarWork: { person: CardPerson; basis: 'finished' | 'claimed' | 'answered'; count: number } | null;
  others: CardPerson[];
}

export function suggestionCard(itemId: string, module?: CoreModule): SuggestionCardView | null {
  return invoke('itemSubjects.card', { itemId }, module);
}

export type OwnerChoice = { kind: 'me' } | { kind: 'person'; personId: string } | { kind: 'nobody' };

export type AcceptedSuggestion = (ItemChange & { areaId: string; patch: Record<string, unknown> }) | { stale: true };

export function acceptSuggestion(itemId: string, owner: OwnerChoice, id: string, now: number, module?: CoreModule): AcceptedSuggestion {
  return invoke('itemSubjects.acceptSuggestion', { itemId, owner, id, now }, module);
}
