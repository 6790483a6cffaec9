// The detailed path after the subjects: delivery times, the team's
// addresses, and the review before the company is created.
import { NeedsButton } from '../frame/needs-button.tsx';
import { clockFields, copy, locale } from '../../copy/index.ts';
import {
  checkDelivery,
  detailedResult,
  teamStep,
  type DetailedAnswers,
} from '../../core/onboarding.ts';
import { DeliveryFields, zoneLabel } from './delivery.tsx';
import { LegalLine } from './legal.tsx';

interface StepNavigation {
  onBack(): void;
  onNext(): void;
}

export function DeliveryStep({ answers, deviceZone, onChange, onBack, onNext }: StepNavigation & {
  answers: DetailedAnswers;
  deviceZone: string;
  onChange(patch: Partial<DetailedAnswers>): void;
}) {
  const valid = checkDelivery(answers.timezone, answers.windows).valid;
  return (
    <section class="setup-card" aria-labelledby="setup-delivery">
      <h1 id="setup-delivery">{copy.setup.deliveryHeading}</h1>
      <p class="lead">{copy.setup.deliveryLead}</p>
      <DeliveryFields zone={answers.timezone} windows={answers.windows} deviceZone={deviceZone}
        zoneCaption={copy.setup.zoneCaption} zoneNote={copy.setup.zoneNote}
        onZone={(timezone) => onChange({ timezone })} onWindows={(windows) => onChange({ windows })} />
      <div class="setup-actions">
        <button type="button" class="ghost" onClick={onBack}>{copy.setup.back}</button>
        <NeedsButton missing={valid ? null : copy.setup.deliveryInvalid} onClick={onNext}>{copy.setup.next}</NeedsButton>
      </div>
    </section>
  );
}

export function TeamStep({ answers, onChange, onBack, onNext }: StepNavigation & {
  answers: DetailedAnswers;
  onChange(patch: Partial<DetailedAnswers>): void;
}) {
  const team = teamStep(answers);
  const setAddress = (name: string, email: string) => onChange({ ownerEmails: { ...answers.ownerEmails, [name]: email } });
  return (
    <section class="setup-card" aria-labelledby="setup-team">
      <h1 id="setup-team">{copy.setup.teamHeading}</h1>
      {team.owners.map((row) => (
        <div key={row.name} class="setup-team-row">
          <label class="field">
            <span>{copy.setup.ownerAddress(row.name)}</span>
            <input type="email" maxLength={254} value={row.email} onInput={(event) => setAddress(row.name, event.currentTarget.value)} />
          </label>
          {!row.hasAddress && <p class="hint">{copy.setup.pendingOwner(row.name)}</p>}
          {row.offers.length > 0 && (
            <div class="setup-suggestions">
              {row.offers.map((address) => (
                <button key={address} type="button" class="suggestion" onClick={() => setAddress(row.name, address)}>
                  {copy.setup.addressIs(address, row.name)}
                </button>
              ))}
            </div>
          )}
        </div>
      ))}
      <label class="field">
        <span>{copy.setup.anyoneElse}</span>
        <textarea rows={3} value={answers.otherAddresses} placeholder={copy.setup.pasteAddresses}
          onInput={(event) => onChange({ otherAddresses: event.currentTarget.value })} />
      </label>
      {team.alone && <p class="setup-note">{copy.setup.onlyYou}</p>}
      <div class="setup-actions">
        <button type="button" class="ghost" onClick={onBack}>{copy.setup.back}</button>
        <button type="button" class="primary" onClick={onNext}>{copy.setup.next}</button>
      </div>
    </section>
  );
}

function listOf(names: string[]): string {
  try {
    return new Intl.ListFormat(locale(), { type: 'conjunction' }).format(names);
  } catch {
    return names.join(', ');
  }
}

function clockTime(hhmm: string): string {
  const [hours, minutes] = hhmm.split(':').map(Number);
  return new Intl.DateTimeFormat(locale(), { ...clockFields(), timeZone: 'UTC' })
    .format(Date.UTC(2000, 0, 1, hours, minutes));
}

export function CreateStep({ answers, busy, error, onBack, onCreate }: {
  answers: DetailedAnswers;
  busy: boolean;
  error: string | null;
  onBack(): void;
  onCreate(): void;
}) {
  const { result, ownersWithoutAddress } = detailedResult(answers);
  const invitations = result.invites.length;
  return (
    <section class="setup-card" aria-labelledby="setup-create">
      <p class="setup-eyebrow">{copy.setup.finalStep}</p>
      <h1 id="setup-create">{copy.setup.createHeading}</h1>
      <p class="lead">{copy.setup.createLead}</p>
      <div class="setup-summary">
        <div class="setup-summary-head">
          <span class="setup-initial" aria-hidden="true">{result.companyName.charAt(0).toUpperCase()}</span>
          <div>
            <strong>{result.companyName}</strong>
            <span class="hint">{copy.setup.ownerLine(result.owner.name)}</span>
          </div>
        </div>
        <dl>
          <dt>{copy.setup.timeZone}</dt>
          <dd>{zoneLabel(result.timezone)}</dd>
          <dt>{copy.setup.deliveryTitle}</dt>
          <dd>{listOf(result.batchWindows.map(clockTime))}</dd>
          <dt>{copy.setup.subjectsWithOwners}</dt>
          <dd>{result.areas.length}</dd>
          <dt>{copy.setup.teamInvitations}</dt>
          <dd>{invitations > 0 ? copy.setup.planned(invitations) : copy.setup.addPeopleLater}</dd>
        </dl>
      </div>
      {ownersWithoutAddress.length > 0 && <p class="setup-warning">{copy.setup.noAddressYet(listOf(ownersWithoutAddress))}</p>}
      {error && <p class="error" role="alert">{error}</p>}
      <div class="setup-actions">
        <button type="button" class="ghost" disabled={busy} onClick={onBack}>{copy.setup.back}</button>
        <button type="button" class="primary" disabled={busy} onClick={onCreate}>{busy ? copy.setup.creating : copy.setup.createCompany}</button>
      </div>
      <LegalLine />
    </section>
  );
}
