// Swedish words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Det fungerade inte. Inget gick förlorat. Försök igen.',
  notAvailableHere: 'Den här åtgärden är inte tillgänglig för den här arbetsytan.',
  changeNotSaved: 'Ändringen kunde inte sparas. Försök igen.',
  uploadFailed: 'Filen laddades inte upp.',
  downloadFailed: 'Filen kunde inte laddas ned. Försök igen.',
  photoNotSaved: 'Ditt foto kunde inte sparas. Försök igen.',
  logoNotSaved: 'Företagets logotyp kunde inte sparas. Försök igen.',
  storageUnconfirmed: 'Den säkra inloggningslagringen kunde inte bekräfta ändringen. Försök igen.',
  deviceFull: (max: number) => `Den här enheten har redan ${max} företag. Logga ut från ett av dem först.`,
  signInGone: 'Det företaget är inte längre inloggat på den här enheten.',
  expired: 'Din inloggning har gått ut. Ditt osända arbete är sparat på den här enheten.',
  expiredNotRemoved:
    'Din utgångna inloggning kunde inte tas bort från den säkra lagringen. Lås upp systemets nyckelring och starta om Veltrin för att försöka igen. Ditt arbete finns kvar.',

  openingSavedWork: 'Öppnar ditt sparade arbete…',
  bootSignInFailed: 'Inloggningen kunde inte slutföras.',
  bootStorageFailed: 'Den säkra lagringen kunde inte öppnas.',
  bootPreserved: 'Ditt sparade arbete finns kvar.',
  bootPleaseRetry: 'Försök igen.',
  backToSignIn: 'Tillbaka till inloggningen',

  unreachable: 'Vi når inte Veltrin just nu. Kontrollera din anslutning.',
  emailUnavailable: 'Inloggning med e-post är inte tillgänglig på den här servern än. Ditt arbete har inte skickats.',
  backToCompany: (company: string | null) => (company ? `Tillbaka till ${company}` : 'Tillbaka till ditt företag'),
};
