// The sign-in door: shown whenever there is no current session and a service
// answered. It says why the person is here (a session that ended), whether the
// service can be reached and whether it offers e-mail sign-in, and leads back
// to a company still held on this device. Signing in by e-mail joins it once
// the service offers it.
import { useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import { backToHeldCompany, pageSessions, takeEndedNotice } from '../../service/account.ts';
import type { Providers } from '../../service/api.ts';

export function SignInScreen({ reachable, providers }: { reachable: boolean; providers: Providers | null }) {
  const [ended] = useState(takeEndedNotice);
  const held = pageSessions().signIns();
  const emailOffered = reachable && providers?.magicLink === true;
  return (
    <div class="center">
      <section class="card sign-in" aria-labelledby="sign-in-heading">
        <h1 id="sign-in-heading">{copy.shell.productName}</h1>
        {ended && <p role="alert">{ended}</p>}
        {!reachable && <p>{copy.session.unreachable}</p>}
        {reachable && !emailOffered && <p>{copy.session.emailUnavailable}</p>}
        <div class="actions">
          {!reachable && (
            <button type="button" class="ghost" onClick={() => window.location.reload()}>
              {copy.shell.tryConnectionAgain}
            </button>
          )}
          {held.length > 0 && (
            <button type="button" class="ghost" onClick={() => void backToHeldCompany()}>
              {copy.session.backToCompany(held[0]!.companyName ?? null)}
            </button>
          )}
        </div>
      </section>
    </div>
  );
}
