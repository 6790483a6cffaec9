// The interview's progress: "Step {n} of {total}" with its bar.
import { copy } from '../../copy/index.ts';

/** "Step {n} of {total}" with its bar. */
export function StepProgress({ step, total }: { step: number; total: number }) {
  return (
    <div class="setup-progress">
      <span>{copy.setup.step(step, total)}</span>
      <div class="setup-bar" role="progressbar" aria-valuemin={0} aria-valuemax={total} aria-valuenow={step}>
        <div style={{ width: `${(100 * step) / total}%` }} />
      </div>
    </div>
  );
}
