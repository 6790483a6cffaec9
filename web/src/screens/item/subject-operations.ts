// The subject operations of an item in a local workspace: choosing a subject
// for held work, creating one for it, and accepting a suggested one. The core
// decides every step; these apply its answers through the store and save, so
// a failure never leaves a half-made change behind unsaved.
import { CoreError, id as makeId } from '../../core/index.ts';
import {
  acceptSuggestion,
  beginSubjectCreation,
  chooseSubject,
  finishSubjectCreation,
  type OwnerChoice,
} from '../../core/item-subjects.ts';
import type { PageStore, Persistence } from '../../state/index.ts';

export interface SubjectWorkspace {
  store: PageStore;
  persistence: Persistence;
}

/** A refusal or failure to show where the person acted; null asks for the view's own words. */
export class SubjectFailure extends Error {
  constructor(readonly words: string | null) {
    super(words ?? 'failed');
    this.name = 'SubjectFailure';
  }
}

function wordsOf(failure: unknown): string | null {
  return failure instanceof CoreError ? failure.message : null;
}

/** Routes the held item into the chosen subject as the sender's choice, then saves. */
export async function chooseSubjectForItem(
  { store, persistence }: SubjectWorkspace,
  itemId: string,
  areaId: string,
  suggested = false,
): Promise<void> {
  let change;
  try {
    change = chooseSubject(itemId, areaId, Date.now(), suggested);
  } catch (failure) {
    throw new SubjectFailure(wordsOf(failure));
  }
  store.applyItem(change.item, change.events, null);
  await persistence.save();
}

/**
 * Creates a subject for the item and chooses it. The new subject's id is made
 * by the caller once per attempt series; an earlier recorded attempt wins, so a
 * retry after any failure reuses its subject. Answers the subject's id.
 */
export async function createSubjectForItem(
  workspace: SubjectWorkspace,
  itemId: string,
  draft: { id: string; name: string; ownerIds: string[] },
): Promise<string> {
  const { store, persistence } = workspace;
  let step = beginSubjectCreation(itemId, draft);
  if (step.kind === 'write') {
    store.set(step.patch!);
    await persistence.save();
    step = finishSubjectCreation(itemId);
  }
  if (step.patch) {
    store.set(step.patch);
    await persistence.save();
  }
  if (step.kind === 'refused') throw new SubjectFailure(step.refusal);
  await chooseSubjectForItem(workspace, itemId, step.areaId!);
  return step.areaId!;
}

/** A fresh id for a subject about to be created. */
export function newSubjectId(): string {
  return makeId('a');
}

/** Adds the suggested subject with the chosen owner and routes the item into it, then saves. */
export async function acceptSuggestedSubject(
  { store, persistence }: SubjectWorkspace,
  itemId: string,
  owner: OwnerChoice,
  subjectId: string,
): Promise<string> {
  let accepted;
  try {
    accepted = acceptSuggestion(itemId, owner, subjectId, Date.now());
  } catch (failure) {
    throw new SubjectFailure(wordsOf(failure));
  }
  if ('stale' in accepted) throw new SubjectFailure(null);
  store.batch(() => {
    store.set(accepted.patch);
    store.applyItem(accepted.item, accepted.events, null);
  });
  await persistence.save();
  return accepted.areaId;
}
