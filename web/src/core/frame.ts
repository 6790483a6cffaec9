// The frame's rules in the core: which screen shows, destinations and the
// saved place, the app-wide keys, company-changing checks, search and avatars.
import { invoke, type CoreModule } from './index.ts';

export type ScreenName =
  | 'loading' | 'load_error' | 'sign_in' | 'setup' | 'opening' | 'settling' | 'placement' | 'introduction'
  | 'connect_company' | 'workspace';

export interface ScreenFacts {
  loadFailed?: boolean;
  serverAnswered: boolean;
  serverReachable: boolean;
  hostedChosen?: boolean;
  local: boolean;
  sessionPersonId?: string | null;
  now: number;
  startedAt: number;
  firstRequestPending?: boolean;
  introReplay?: boolean;
  placementOpen?: boolean;
  placementFinished?: boolean;
  placementSuggestionWaiting?: boolean;
  arrivedByLink?: boolean;
  connectCompanyPending?: boolean;
}

export function chooseScreen(facts: ScreenFacts, module?: CoreModule): { screen: ScreenName; markIntroSeen: boolean } {
  return invoke('frame.screen', facts, module);
}

export type Nav =
  | 'queue' | 'sent' | 'talks' | 'brainstorm' | 'subjects' | 'people' | 'archive' | 'connections' | 'progress';

export interface Destination { nav: Nav; overlay: 'ask' | null; displayed: Nav }

/** Where asking for `nav` leads (legacy names included) and which rail row it lights. */
export function destination(nav: string, agentsList = false, module?: CoreModule): Destination {
  return invoke('frame.destination', { nav, agentsList }, module);
}

export interface Place { person: string; nav: string; talk: string | null; item: string | null }
export interface RestoredPlace { nav: Nav; talk: string | null; item: string | null; subjectsPane: boolean; peoplePage: boolean }

export function placeText(place: Place, module?: CoreModule): string {
  return invoke('frame.placeText', place, module);
}

export function restorePlace(text: string, personId: string, module?: CoreModule): RestoredPlace | null {
  return invoke('frame.restorePlace', { text, personId }, module);
}

export interface FocusTarget { tag: string; type: string; role: string; editable: boolean }

export function focusTarget(element: Element | null): FocusTarget {
  if (!element) return { tag: 'body', type: '', role: '', editable: false };
  return {
    tag: element.tagName.toLowerCase(),
    type: element.getAttribute('type') ?? '',
    role: element.getAttribute('role') ?? '',
    editable: (element as HTMLElement).isContentEditable === true,
  };
}

export function notTyping(focus: FocusTarget, module?: CoreModule): boolean {
  return invoke('frame.notTyping', focus, module);
}

export type ShortcutAction = 'box' | 'settings' | 'companies' | 'ownership' | 'membersOnly' | 'help' | 'escape' | 'search';

export interface KeyFacts {
  key: string;
  code: string;
  meta: boolean;
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
  mac: boolean;
  focus: FocusTarget;
  updating: boolean;
  severalCompanies: boolean;
}

export function shortcutAction(facts: KeyFacts, module?: CoreModule): ShortcutAction | null {
  return invoke('frame.shortcut', facts, module);
}

/** A refusal names its sentence in the words table's `err` section. */
export type Refusal = 'membersOnly' | 'grantAccessFirst' | 'ownersOnly' | 'lastOwnerOfPrivate';

export function memberRefusal(module?: CoreModule): Refusal | null {
  return invoke<{ refused?: Refusal }>('frame.requireMember', null, module).refused ?? null;
}

export type OwnersAnswer =
  | { refused: Refusal }
  | { personIds: string[] }
  | { area: Record<string, unknown>; revision: number };

export function setSubjectOwnersRule(
  areaId: string,
  personIds: string[],
  session: boolean,
  module?: CoreModule,
): OwnersAnswer {
  return invoke('frame.setSubjectOwners', { areaId, personIds, session }, module);
}

export interface Excerpt { text: string; cutStart: boolean; cutEnd: boolean }
export interface PostHit { id: string; excerpt: Excerpt; subject: string; hidden: boolean }
export interface SubjectHit { id: string; path: string }
export interface PersonHit { id: string; name: string }
export interface SearchResults {
  posts: PostHit[];
  subjects: SubjectHit[];
  people: PersonHit[];
  counts: { posts: number; subjects: number; people: number };
  total: number;
}

/** Searches the readable workspace; `limit` caps each group (the counts stay whole). */
export function search(query: string, limit?: number, module?: CoreModule): SearchResults {
  return invoke('frame.search', limit === undefined ? { query } : { query, limit }, module);
}

export function ownedSubjects(personId: string, module?: CoreModule): SubjectHit[] {
  return invoke('frame.ownedSubjects', { personId }, module);
}

export function avatar(id: string, name: string, module?: CoreModule): { initials: string; hue: number } {
  return invoke('frame.avatar', { id, name }, module);
}

export function railBadge(now: number, module?: CoreModule): { open: number } {
  return invoke('frame.railBadge', { now }, module);
}
