// The setup interview's and the checklist's rules in the core: brands,
// drafting, the day-one map, results, setting the workspace up, the
// checklist's rows and the growing tree's coordinates.
import { invoke, type CoreModule } from './index.ts';

export type Industry = 'ecommerce' | 'agency' | 'trades' | 'clinic' | 'property' | 'other';
export const INDUSTRIES: readonly Industry[] = ['ecommerce', 'agency', 'trades', 'clinic', 'property', 'other'];

export interface SetupSubject { name: string; group: string | null; key?: string }

export interface SetupArea {
  name: string;
  ownerName?: string | null;
  ownerNames: string[];
  fallbackName: string | null;
  group: string | null;
}

/** The company screen's answers (shared by both paths; kept in the draft). */
export interface CompanyAnswers {
  companyName: string;
  ownerName: string;
  ownerEmail: string;
  ownerTitle: string;
  description: string;
  brands: string[];
  drafted: SetupSubject[];
  industry: Industry | null;
  timezone: string;
  windows: string[];
  /** The language the company is set up in (a language code); its templates and examples follow it. */
  language?: string;
}

export interface DetailedAnswers extends CompanyAnswers {
  areas: SetupArea[];
  ownerEmails: Record<string, string>;
  otherAddresses: string;
}

export interface OnboardingResult {
  companyName: string;
  industry: Industry;
  owner: { name: string; email: string };
  ownerTitle?: string;
  areas: SetupArea[];
  people: string[];
  invites: { name: string | null; email: string }[];
  timezone: string;
  batchWindows: string[];
  brands: string[];
  examples: string[];
  mode: 'quick' | 'detailed';
  description: string;
}

export interface CompanyView {
  answered: boolean;
  emailWellFormed: boolean;
  map: Required<SetupSubject>[];
  guessedIndustry: Industry;
}

export function industryTemplate(industry: Industry, language: string, module?: CoreModule): { subjects: string[]; examples: string[] } {
  return invoke('onboarding.template', { industry, language }, module);
}

export function addBrands(brands: string[], typed: string, module?: CoreModule): string[] {
  return invoke('onboarding.addBrands', { brands, typed }, module);
}

/** The text to draft from, or null when the description is too short. */
export function draftText(description: string, companyName: string, brands: string[], module?: CoreModule): string | null {
  return invoke('onboarding.draftText', { description, companyName, brands }, module);
}

export function companyView(answers: CompanyAnswers, module?: CoreModule): CompanyView {
  return invoke('onboarding.company', answers, module);
}

export function growingTime(subjects: number, reducedMotion: boolean, module?: CoreModule): number {
  return invoke('onboarding.growingTime', { subjects, reducedMotion }, module);
}

export interface DeliveryCheck { valid: boolean; sorted: string[]; parts: ('morning' | 'midday' | 'afternoon' | 'evening')[] }

export function checkDelivery(timezone: string, windows: string[], module?: CoreModule): DeliveryCheck {
  return invoke('onboarding.delivery', { timezone, windows }, module);
}

export function quickResult(answers: CompanyAnswers, module?: CoreModule): OnboardingResult {
  return invoke('onboarding.quickResult', answers, module);
}

export function detailedResult(answers: DetailedAnswers, module?: CoreModule): { result: OnboardingResult; ownersWithoutAddress: string[] } {
  return invoke('onboarding.detailedResult', answers, module);
}

/** The well-formed addresses in free text. */
export function addressesIn(text: string, module?: CoreModule): string[] {
  return invoke('onboarding.addresses', { text }, module);
}

export interface ChecklistState { done: string[]; dismissed: boolean; finished: boolean }

export interface SetUpAnswer {
  revision: number;
  draftsRevision: number;
  photoCacheEpoch: number;
  meId: string;
  account: string;
  checklist: ChecklistState;
}

export interface ChecklistFacts {
  mayManage: boolean;
  filtering?: boolean;
  talksOffered?: boolean;
  otherJoined?: boolean;
  hasSession?: boolean;
}

export interface ChecklistView { shown: boolean; rows: string[]; doneRows: string[]; openRow: string | null; allSet: boolean }

export function checklistView(state: ChecklistState | null, facts: ChecklistFacts, module?: CoreModule): ChecklistView {
  return invoke('onboarding.checklistView', { state, ...facts }, module);
}

export function markChecklistDone(state: ChecklistState, key: string, module?: CoreModule): { state: ChecklistState; justFinished: boolean } {
  return invoke('onboarding.markDone', { state, key }, module);
}

export interface TreeEntry { id: string; parentId?: string | null; note?: boolean }
export interface PlacedEntry { id: string; parentId: string | null; depth: number; tone: number; x: number; y: number; width: number; height: number }
export interface TreeLayout { narrow: boolean; root: PlacedEntry; entries: PlacedEntry[]; width: number; height: number; scale: number }

/** `width` is the tree's column; `viewportWidth` decides the narrow layout. */
export function treeLayout(entries: TreeEntry[], width: number, viewportWidth: number, module?: CoreModule): TreeLayout {
  return invoke('onboarding.treeLayout', { entries, width, viewportWidth }, module);
}

export function growDelay(depth: number, index: number, first: boolean, module?: CoreModule): number {
  return invoke('onboarding.growDelay', { depth, index, first }, module);
}

/** The detailed path's subjects step. Without a draft the template of `suggestFor`, else of the industry, else of the guessed one suggests. */
export interface SubjectsQuery extends DetailedAnswers {
  search: string;
  inside: string | null;
  more: boolean;
  suggestFor?: Industry | null;
}

export interface SubjectsStep {
  fromDraft: boolean;
  suggestFor: Industry;
  suggestions: Required<SetupSubject>[];
  moreAvailable: boolean;
  addable: Required<SetupSubject> | null;
  places: string[];
  knownNames: string[];
  ownedCount: number;
}

export function subjectsStep(query: SubjectsQuery, module?: CoreModule): SubjectsStep {
  return invoke('onboarding.subjectsStep', query, module);
}

export type SubjectEdit =
  | { op: 'add'; name: string; group: string | null }
  | { op: 'remove'; key: string }
  | { op: 'owners'; key: string; owners: string[] }
  | { op: 'backup'; key: string; backup: string };

/** One edit of the set-up subjects; the founder owns a new one. */
export function editSubjects(areas: SetupArea[], ownerName: string, edit: SubjectEdit, module?: CoreModule): SetupArea[] {
  return invoke('onboarding.editSubjects', { areas, ownerName, ...edit }, module);
}

export interface TeamRow { name: string; email: string; hasAddress: boolean; offers: string[] }
export interface TeamStep { owners: TeamRow[]; unclaimed: string[]; alone: boolean }

export function teamStep(answers: DetailedAnswers, module?: CoreModule): TeamStep {
  return invoke('onboarding.teamStep', answers, module);
}

/** A set-up subject's key: its name, or "{group} › {name}" inside a group. */
export function areaKey(area: { name: string; group: string | null }): string {
  return area.group ? `${area.group} › ${area.name}` : area.name;
}
