// The operations the frame offers the screens it hosts: the members-only
// gate of every company change, setting a subject's owners, save
// confirmations and notices.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { memberRefusal, setSubjectOwnersRule, type Refusal } from '../../core/frame.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import type { Feedback } from './feedback.ts';

/** A refusal shown to the person in their words. */
export class Refused extends Error {
  constructor(readonly reason: Refusal) {
    super(copy.err[reason]);
    this.name = 'Refused';
  }
}

export interface FrameOperations {
  /** Throws `Refused` for a collaborator; every company change calls it first. */
  requireMember(): void;
  /** Sets a subject's owners (duplicates dropped) and saves. */
  setSubjectOwners(areaId: string, personIds: string[]): Promise<void>;
  /** Runs a saving operation and confirms it with `words` when it succeeded for the same account. */
  withSaveFeedback<T>(work: () => Promise<T>, words: string): Promise<T>;
  showNotice(text: string): void;
  openOwnership(): void;
  showMyPosts(itemId?: string): void;
  /** Local workspace: runs the setup interview as a preview over the workspace. */
  openOnboardingPreview(): void;
  /** The workspace lives on this device only (no session): the onboarding preview is offered. */
  localWorkspace(): boolean;
}

export function createOperations(options: {
  store: PageStore;
  persistence: Persistence;
  feedback: Feedback;
  account(): string;
  openOwnership(): void;
  showMyPosts(itemId?: string): void;
  openOnboardingPreview(): void;
}): FrameOperations {
  const { persistence, feedback, account } = options;
  const requireMember = () => {
    const refusal = memberRefusal();
    if (refusal) throw new Refused(refusal);
  };
  return {
    requireMember,
    async setSubjectOwners(areaId, personIds) {
      requireMember();
      // This build has no server: the local workspace's own rules decide.
      const answer = setSubjectOwnersRule(areaId, personIds, false);
      if ('refused' in answer) throw new Refused(answer.refused);
      await persistence.save();
    },
    withSaveFeedback: (work, words) => feedback.withSaveFeedback(work, words, account),
    showNotice: (text) => feedback.showNotice(text),
    openOwnership: options.openOwnership,
    showMyPosts: options.showMyPosts,
    openOnboardingPreview: options.openOnboardingPreview,
    localWorkspace: () => persistence.workspace().local,
  };
}

export const OperationsContext = createContext<FrameOperations | null>(null);

/** The frame's operations, for a screen inside the workspace. */
export function useFrameOperations(): FrameOperations {
  const operations = useContext(OperationsContext);
  if (!operations) throw new Error('useFrameOperations is used outside the frame.');
  return operations;
}

