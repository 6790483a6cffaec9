// Polish words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Nie udało się. Nic nie zostało utracone. Spróbuj ponownie.',
  notAvailableHere: 'Ta czynność nie jest dostępna w tym obszarze roboczym.',
  changeNotSaved: 'Nie udało się zapisać tej zmiany. Spróbuj ponownie.',
  uploadFailed: 'Plik nie został przesłany.',
  downloadFailed: 'Nie udało się pobrać tego pliku. Spróbuj ponownie.',
  photoNotSaved: 'Nie udało się zapisać Twojego zdjęcia. Spróbuj ponownie.',
  logoNotSaved: 'Nie udało się zapisać logo firmy. Spróbuj ponownie.',
  storageUnconfirmed: 'Bezpieczny magazyn logowań nie potwierdził tej zmiany. Spróbuj ponownie.',
  deviceFull: (max: number) => `To urządzenie ma już ${max} firm. Najpierw wyloguj się z jednej z nich.`,
  signInGone: 'Ta firma nie jest już zalogowana na tym urządzeniu.',
  expired: 'Twoje logowanie wygasło. Twoja niewysłana praca jest zapisana na tym urządzeniu.',
  expiredNotRemoved:
    'Nie udało się usunąć wygasłego logowania z bezpiecznego magazynu. Odblokuj pęk kluczy systemu i uruchom Veltrin ponownie, aby spróbować jeszcze raz. Twoja praca jest zachowana.',

  openingSavedWork: 'Otwieranie zapisanej pracy…',
  bootSignInFailed: 'Nie udało się dokończyć logowania.',
  bootStorageFailed: 'Nie udało się otworzyć bezpiecznego magazynu.',
  bootPreserved: 'Twoja zapisana praca jest zachowana.',
  bootPleaseRetry: 'Spróbuj ponownie.',
  backToSignIn: 'Wróć do logowania',

  unreachable: 'Nie możemy teraz połączyć się z Veltrin. Sprawdź połączenie.',
  emailUnavailable: 'Logowanie przez e-mail nie jest jeszcze dostępne na tym serwerze. Twoja praca nie została wysłana.',
  backToCompany: (company: string | null) => (company ? `Wróć do: ${company}` : 'Wróć do swojej firmy'),
};
