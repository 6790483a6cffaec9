// The onboarding preview: the interview run without saving or sending
// anything, for someone who already has a workspace.
import { useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { emptyAnswers, Interview } from './interview.tsx';

export function OnboardingPreview({ onClose }: { onClose(): void }) {
  const [done, setDone] = useState(false);
  const [run, setRun] = useState(0);
  return (
    <div class="setup-preview" role="dialog" aria-modal="true" aria-label={copy.setup.previewHeading}>
      <header class="setup-preview-bar">
        <strong>{copy.setup.previewHeading}</strong>
        <span class="hint">{copy.setup.previewNote}</span>
        <button type="button" class="secondary" onClick={onClose}>{copy.setup.previewBack}</button>
      </header>
      {done ? (
        <div class="center">
          <div class="card setup-preview-done">
            <h2>{copy.setup.previewDone}</h2>
            <p>{copy.setup.previewDoneLead}</p>
            <button type="button" class="primary" onClick={onClose}>{copy.setup.previewReturn}</button>
          </div>
        </div>
      ) : (
        <Interview key={run} initial={emptyAnswers()} onChange={() => {}} onFinish={() => { setDone(true); setRun(run + 1); }} />
      )}
    </div>
  );
}
