// The line under the setup interview's last button: creating a company accepts the terms.
import { copy } from '../../copy/index.ts';

export const TERMS_ADDRESS = 'https://veltrin.app/legal/terms.html';
export const PRIVACY_ADDRESS = 'https://veltrin.app/legal/privacy.html';

export function LegalLine() {
  return (
    <p class="hint setup-legal">
      {copy.setup.legalBefore}
      <a href={TERMS_ADDRESS} target="_blank" rel="noopener noreferrer">{copy.setup.terms}</a>
      {copy.setup.legalAnd}
      <a href={PRIVACY_ADDRESS} target="_blank" rel="noopener noreferrer">{copy.setup.privacy}</a>
      {copy.setup.legalAfter}
    </p>
  );
}
