// Screens the frame shows but other parts of the page provide. Each is the
// `index.tsx` of its own folder under screens/, found when the page is built
// (the bundler includes every screens/*/index.tsx this pattern can reach); a
// folder that is not there yet leaves its seam empty (null).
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
