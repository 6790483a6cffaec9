// Screens the frame shows but other parts of the page provide. Each is looked
// up as a module of its own folder when the page is built; a folder that is
// not there yet leaves its seam empty (null) instead of failing the build.
import type { ComponentType } from 'preact';

export interface SetupInterviewProps {
  /** Called once the interview has set the workspace up. */
  onFinished(): void;
}

export interface SettingsProps {
  onClose(): void;
}

async function lookUp<T>(load: () => Promise<Record<string, unknown>>, name: string): Promise<T | null> {
  try {
    const module = await load();
    return (module[name] as T | undefined) ?? null;
  } catch {
    return null;
  }
}

const entry = 'index';

/** The setup interview of the local workspace (`SetupInterview` of screens/onboarding). */
export function loadSetupInterview(): Promise<ComponentType<SetupInterviewProps> | null> {
  return lookUp(() => import(`../onboarding/${entry}.tsx`), 'SetupInterview');
}

/** The full Settings dialog (`Settings` of screens/settings). */
export function loadSettings(): Promise<ComponentType<SettingsProps> | null> {
  return lookUp(() => import(`../settings/${entry}.tsx`), 'Settings');
}
