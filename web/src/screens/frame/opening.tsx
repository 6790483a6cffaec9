// "Opening your company": a session whose company is not in the store yet
// (its first opening on this device, or another person's saved copy).
import { useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { signOutHere } from '../../service/account.ts';
import type { Feedback } from './feedback.ts';
import { useFeedback } from './hooks.ts';

export function OpeningScreen({ offline, feedback }: { offline: boolean; feedback: Feedback }) {
  useFeedback(feedback);
  const [signingOut, setSigningOut] = useState(false);
  const signOut = async () => {
    setSigningOut(true);
    try {
      await signOutHere();
    } catch {
      feedback.showNotice(copy.err.signOutFailed);
      setSigningOut(false);
    }
  };
  return (
    <div class="center">
      <section class="card opening" aria-labelledby="opening-heading">
        <h1 id="opening-heading">{copy.shell.openingHeading}</h1>
        {offline ? <p>{copy.shell.openingOffline}</p> : <p class="muted" role="status">{copy.shell.openingLoading}</p>}
        {feedback.notice && <p role="alert">{feedback.notice}</p>}
        <div class="actions">
          <button type="button" class="primary" onClick={() => window.location.reload()}>
            {copy.shell.tryConnectionAgain}
          </button>
          <button type="button" class="ghost" disabled={signingOut} onClick={() => void signOut()}>
            {copy.shell.signOutHere}
          </button>
        </div>
      </section>
    </div>
  );
}
