// The setup interview of the local workspace, the "Finish setting up"
// checklist above My queue, and the onboarding preview.
import { useState } from 'preact/hooks';
import type { DetailedAnswers, OnboardingResult } from '../../core/onboarding.ts';
import type { SetupInterviewProps } from '../frame/seams.ts';
import { emptyAnswers, Interview } from './interview.tsx';
import { restoreDraft, saveDraft, setUpLocalWorkspace } from './setup.ts';

export { SetupChecklist } from './checklist.tsx';
export { OnboardingPreview } from './preview.tsx';

export function SetupInterview({ store, base, onFinished }: SetupInterviewProps) {
  const [initial] = useState<DetailedAnswers>(() => ({ ...emptyAnswers(), ...(restoreDraft(store, base) ?? {}) }));
  const [error, setError] = useState<string | null>(null);
  const finish = (result: OnboardingResult) => {
    try {
      setUpLocalWorkspace(store, base, result);
      onFinished();
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    }
  };
  return <Interview initial={initial} onChange={(answers) => saveDraft(store, base, answers)} onFinish={finish} error={error} />;
}
