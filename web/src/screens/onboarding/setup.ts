// Setting the local workspace up from the interview's result, through the
// store handle's own operations, and the small device records that go with
// it: the interview's draft, the checklist, the founder's first request.
import { CATCH_ALL_NAMES, catchAllName, getLanguage } from '../../copy/index.ts';
import { invoke } from '../../core/index.ts';
import type { ChecklistState, DetailedAnswers, OnboardingResult } from '../../core/onboarding.ts';
import type { PageStore } from '../../state/index.ts';

export const CHECKLIST_PREFIX = 'veltrin.setup-checklist:';
export const FIRST_REQUEST_KEY = 'veltrin.first-request';
export const FIRST_REQUEST_EXAMPLES_KEY = 'veltrin.first-request-examples';

/** The interview's draft lives in the store under the API base followed by ":setup". */
export function draftKey(base: string): string {
  return `${base}:setup`;
}

type Drafts = Record<string, unknown>;

function drafts(store: PageStore): Drafts {
  const { onboardingDrafts } = store.get<{ onboardingDrafts?: Drafts | null }>(['onboardingDrafts']);
  return onboardingDrafts && typeof onboardingDrafts === 'object' ? onboardingDrafts : {};
}

export function restoreDraft(store: PageStore, base: string): Partial<DetailedAnswers> | null {
  const draft = drafts(store)[draftKey(base)];
  return draft && typeof draft === 'object' ? (draft as Partial<DetailedAnswers>) : null;
}

export function saveDraft(store: PageStore, base: string, answers: DetailedAnswers): void {
  store.set({ onboardingDrafts: { ...drafts(store), [draftKey(base)]: answers } });
}

interface Built {
  people: unknown[];
  areas: unknown[];
  settings: Record<string, unknown>;
  meId: string;
  account: string;
  checklist: ChecklistState;
}

export function setUpLocalWorkspace(store: PageStore, base: string, result: OnboardingResult, now = Date.now()): Built {
  const built = invoke<Built>('onboarding.buildWorkspace', {
    result,
    now,
    catchAllName: catchAllName(getLanguage()),
    catchAllNames: Object.values(CATCH_ALL_NAMES),
  });
  const rest = { ...drafts(store) };
  delete rest[draftKey(base)];
  store.batch(() => {
    store.setUpCompany(result.companyName, result.timezone, built.people, built.areas);
    store.set({ meId: built.meId, seenFirstRun: true, settings: built.settings, onboardingDrafts: rest });
  });
  try {
    localStorage.setItem(CHECKLIST_PREFIX + built.account, JSON.stringify(built.checklist));
    sessionStorage.setItem(FIRST_REQUEST_KEY, built.meId);
    sessionStorage.setItem(FIRST_REQUEST_EXAMPLES_KEY, JSON.stringify(result.examples.slice(0, 3)));
  } catch {
    // Without device storage the workspace still stands; only the checklist and examples are missing.
  }
  return built;
}
