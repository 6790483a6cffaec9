// Dutch words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Dat is niet gelukt. Er is niets verloren gegaan. Probeer het opnieuw.',
  notAvailableHere: 'Deze actie is niet beschikbaar voor deze werkruimte.',
  changeNotSaved: 'Deze wijziging kon niet worden opgeslagen. Probeer het opnieuw.',
  uploadFailed: 'Het bestand is niet geüpload.',
  downloadFailed: 'Dit bestand kon niet worden gedownload. Probeer het opnieuw.',
  photoNotSaved: 'Je foto kon niet worden opgeslagen. Probeer het opnieuw.',
  logoNotSaved: 'Het bedrijfslogo kon niet worden opgeslagen. Probeer het opnieuw.',
  storageUnconfirmed: 'De beveiligde aanmeldopslag kon deze wijziging niet bevestigen. Probeer het opnieuw.',
  deviceFull: (max: number) => `Dit apparaat heeft al ${max} bedrijven. Meld je eerst bij een ervan af.`,
  signInGone: 'Dat bedrijf is niet meer aangemeld op dit apparaat.',
  expired: 'Je aanmelding is verlopen. Je niet-verzonden werk is op dit apparaat bewaard.',
  expiredNotRemoved:
    'Je verlopen aanmelding kon niet uit de beveiligde opslag worden verwijderd. Ontgrendel de sleutelhanger van je systeem en start Veltrin opnieuw om het nog eens te proberen. Je werk blijft bewaard.',

  openingSavedWork: 'Je opgeslagen werk wordt geopend…',
  bootSignInFailed: 'Het aanmelden kon niet worden voltooid.',
  bootStorageFailed: 'De beveiligde opslag kon niet worden geopend.',
  bootPreserved: 'Je opgeslagen werk is bewaard.',
  bootPleaseRetry: 'Probeer het opnieuw.',
  backToSignIn: 'Terug naar aanmelden',

  unreachable: 'We kunnen Veltrin nu niet bereiken. Controleer je verbinding.',
  emailUnavailable: 'Aanmelden via e-mail is op deze server nog niet beschikbaar. Je werk is niet verzonden.',
  backToCompany: (company: string | null) => (company ? `Terug naar ${company}` : 'Terug naar je bedrijf'),
};
