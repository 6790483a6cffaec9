// The operations the frame offers the screens it hosts: the members-only
// gate of every company change, setting a subject's owners, save
// confirmations and notices.
import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { memberRefusal, setSubjectOwnersRule, type Refusal } from '../../core/frame.ts';
import { ApiError, getMap, request } from '../../service/api.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import { mapPatch } from './connection.ts';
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
  /**
   * Sets a subject's owners (duplicates dropped) and saves. With a session the
   * service decides; `expectedOwnerIds` lets it refuse when they changed meanwhile.
   */
  setSubjectOwners(areaId: string, personIds: string[], expectedOwnerIds?: string[]): Promise<void>;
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
    async setSubjectOwners(areaId, personIds, expectedOwnerIds) {
      requireMember();
      const session = persistence.workspace().session;
      // Without a session the local workspace's own rules decide and change the store.
      const answer = setSubjectOwnersRule(areaId, personIds, session !== null);
      if ('refused' in answer) throw new Refused(answer.refused);
      if (session) {
        const owners = 'personIds' in answer ? answer.personIds : personIds;
        const area = options.store.area<{ ownerId?: string | null; ownerIds?: string[] }>(areaId);
        const current = area?.ownerIds?.length ? area.ownerIds : area?.ownerId ? [area.ownerId] : [];
        // Subjects and people come back from the map after every answer, so a
        // refusal because someone changed the owners first shows beside the current owners.
        const refetch = async () => {
          const map = await getMap(session.token);
          const { areas, people } = mapPatch(map, session.personId);
          options.store.set({ areas, people });
        };
        try {
          await request('/areas/owner', {
            method: 'POST',
            body: JSON.stringify({ areaId, ownerId: owners[0] ?? null, ownerIds: owners, expectedOwnerIds: expectedOwnerIds ?? current }),
          }, session.token);
        } catch (error) {
          if (error instanceof ApiError && error.kind === 'conflict') await refetch().catch(() => {});
          throw error;
        }
        await refetch();
      }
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

