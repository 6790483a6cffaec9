// Screens the frame shows but other parts of the page provide. Each is the
// `index.tsx` of its own folder under screens/, found when the page is built
// (the bundler includes every screens/*/index.tsx this pattern can reach); a
// folder that is not there yet leaves its seam empty (null).
import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { PageStore, Persistence } from '../../state/index.ts';

export interface SetupInterviewProps {
  /** The workspace's store: drafts go to `onboardingDrafts`, the result sets the company up. */
  store: PageStore;
  persistence: Persistence;
  /** The service address, the first part of the draft's key. */
  base: string;
  /** Called once the interview has set the workspace up; the frame saves and shows the workspace. */
  onFinished(): void;
}

export interface SettingsProps {
  onClose(): void;
}

/** What the frame gives the queue pane (My queue, or Waiting for the work the person sent). */
export interface QueuePaneProps {
  mode: 'queue' | 'posts';
  now: number;
  /** Opens an item; `focusReply` puts the cursor in its reply field. */
  onOpen(itemId: string, focusReply?: boolean): void;
  /** The workspace's store: rows are read from it and changes applied to it (the frame saves). */
  store: PageStore;
  /** Opens the subjects map (from the setup checklist shown above the queue). */
  onOpenMap(): void;
  /** Saves the workspace, so the pane can say when a preference of the person's was not saved. */
  persistence?: Persistence;
  /** Shows My queue or Waiting; the pane has stored the person's `workView` already. */
  onSwitchMode?(mode: 'queue' | 'posts'): void;
  /** The application runs a local workspace (nothing reaches colleagues). */
  local?: boolean;
}

/** What the frame gives the Archive destination. */
export interface ArchivePageProps {
  store: PageStore;
  persistence?: Persistence;
  now: number;
  onOpen(itemId: string): void;
}

async function lookUp<T>(load: () => Promise<Record<string, unknown>>, name: string): Promise<T | null> {
  try {
    const module = await load();
    return (module[name] as T | undefined) ?? null;
  } catch {
    return null;
  }
}

function screen(folder: string): Promise<Record<string, unknown>> {
  // A missing folder makes the bundle's lookup throw at once rather than reject.
  try {
    return import(`../${folder}/index.tsx`);
  } catch (error) {
    return Promise.reject(error);
  }
}

/** The setup interview of the local workspace (`SetupInterview` of screens/onboarding). */
export function loadSetupInterview(): Promise<ComponentType<SetupInterviewProps> | null> {
  return lookUp(() => screen('onboarding'), 'SetupInterview');
}

/** The full Settings dialog (`Settings` of screens/settings). */
export function loadSettings(): Promise<ComponentType<SettingsProps> | null> {
  return lookUp(() => screen('settings'), 'Settings');
}

export interface SetupChecklistProps {
  store: PageStore;
  filtering?: boolean;
  onOpenMap(): void;
}

/** "Finish setting up" above My queue (`SetupChecklist` of screens/onboarding). */
export function loadSetupChecklist(): Promise<ComponentType<SetupChecklistProps> | null> {
  return lookUp(() => screen('onboarding'), 'SetupChecklist');
}

/** The setup interview run as a preview (`OnboardingPreview` of screens/onboarding). */
export function loadOnboardingPreview(): Promise<ComponentType<{ onClose(): void }> | null> {
  return lookUp(() => screen('onboarding'), 'OnboardingPreview');
}

/** The queue pane (`QueuePane` of screens/queue). */
export function loadQueuePane(): Promise<ComponentType<QueuePaneProps> | null> {
  return lookUp(() => screen('queue'), 'QueuePane');
}

/** The Archive destination (`ArchivePage` of screens/queue). */
export function loadArchivePage(): Promise<ComponentType<ArchivePageProps> | null> {
  return lookUp(() => screen('queue'), 'ArchivePage');
}

/** What the frame gives an item's conversation page. */
export interface ItemPageProps {
  store: PageStore;
  /** Saves the workspace (subject choices save at once; pins and hiding say when they could not be saved). */
  persistence: Persistence;
  itemId: string;
  now: number;
  /** Where "←" leads, in words ("Back to queue"). */
  back: string;
  /** Closes the page (back to where the person came from). */
  onBack(): void;
  /** Opens the subject on the subjects map. */
  onOpenSubject(areaId: string): void;
  /** The person asked to answer right away: the reply field takes the focus when the page opens. */
  focusReply?: boolean;
}

/** An item's conversation page (`ItemPage` of screens/item). */
export function loadItemPage(): Promise<ComponentType<ItemPageProps> | null> {
  return lookUp(() => screen('item'), 'ItemPage');
}

/** Loads a seam once per mount: undefined while looking, then the screen or null. */
export function useSeam<P>(load: () => Promise<ComponentType<P> | null>): ComponentType<P> | null | undefined {
  const [found, setFound] = useState<ComponentType<P> | null | undefined>(undefined);
  useEffect(() => {
    let live = true;
    void load().then((screen) => live && setFound(() => screen));
    return () => {
      live = false;
    };
  }, []);
  return found;
}
