// Polish words of the application frame.
import type { Groups } from '../shape.ts';
import { polishPlural } from './plural.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Spacja' : 'Ctrl+Shift+Spacja'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Obszar roboczy',
  navQueue: 'Moja kolejka',
  navTalks: 'Rozmowy',
  navBrainstorm: 'Burza mózgów',
  navSubjects: 'Tematy',
  navProgress: 'Postępy',
  navPeople: 'Osoby',
  navArchive: 'Archiwum',
  navConnections: 'Połączenia',
  queueBadge: (open, withNewReply) => {
    const openText = `${open} ${polishPlural(open, 'otwarta sprawa', 'otwarte sprawy', 'otwartych spraw')}`;
    return withNewReply > 0 ? `${openText}, ${withNewReply} z nową odpowiedzią` : openText;
  },

  goToQueue: 'Przejdź do swojej kolejki',
  writeSomething: '+ Napisz coś',
  settings: 'Ustawienia',
  searchLabel: 'Szukaj wszystkiego',
  searchPlaceholder: 'Szukaj wszystkiego…',
  searchStatus: 'Szukaj we wszystkim, co możesz czytać',
  searchUpdating: 'Aktualizowanie wyników…',
  searchNoResults: (query) => `Brak wyników dla „${query}”.`,
  searchShowAll: 'Pokaż wszystkie wyniki',
  searchResultsHeading: (query) => `Wyniki dla „${query}”`,
  searchSummary: (results) =>
    `Szukanie we wszystkim, co możesz czytać · ${results} ${polishPlural(results, 'wynik', 'wyniki', 'wyników')}`,
  searchPosts: 'Wpisy',
  searchSubjects: 'Tematy',
  searchPeople: 'Osoby',
  searchOnlyAccessible: 'Widoczne są tylko obowiązki, do których masz dostęp.',
  restoreHidden: 'Przywróć ukryty wątek',

  backToQueue: 'Wróć do kolejki',
  backToWaiting: 'Wróć do sekcji Oczekujące',
  backToSearch: 'Wróć do wyszukiwania',
  // "sekcji" keeps the destination's name in the nominative.
  backTo: (destination) => `Wróć do sekcji ${destination}`,

  attentionHeading: 'Działania wymagające uwagi',
  tryAgain: 'Spróbuj ponownie',
  reviewItem: 'Otwórz sprawę',

  openingHeading: 'Otwieranie Twojej firmy',
  openingOffline:
    'Połącz się, aby otworzyć tę firmę po raz pierwszy. Twoja zapisana praca pozostaje na tym urządzeniu.',
  openingLoading: 'Wczytywanie Twojej firmy i jej tematów…',
  tryConnectionAgain: 'Spróbuj połączyć się ponownie',
  signOutHere: 'Wyloguj się na tym urządzeniu',

  introHeading: 'Poznaj Veltrin',
  introAccess: 'Twój dostęp',
  introResponsibilities: 'Twoje obowiązki',
  introAboutYou: 'O Tobie',
  introName: 'Twoje imię i nazwisko – tak zobaczą Cię współpracownicy',
  introSavedLater: 'Zapisywane, gdy przejdziesz dalej. Oba możesz później zmienić w Ustawieniach.',
  introStart: 'Zacznij korzystać z Veltrin',
  introSaving: 'Zapisywanie wprowadzenia…',

  dismiss: 'Zamknij',
  dismissConfirmation: 'Zamknij potwierdzenie',
  subjectsMembersOnly: 'Tematami zarządzają członkowie firmy.',
  itemLinkChecking: 'Łączenie w celu sprawdzenia dostępu do powiązanego wpisu…',
  itemLinkUnavailable:
    'Ten wpis jest niedostępny dla tego konta. Mógł zostać usunięty albo zmienił się Twój dostęp.',
  reviewLinkUnavailable:
    'Ten link do przeglądu jest niedostępny dla tego konta. Zaloguj się do jego firmy, aby go otworzyć.',
  storageRecovered: 'Zapisaną pracę odzyskano z zaszyfrowanej kopii zapasowej. Sprawdź swoje ostatnie zmiany.',
  storageError: 'To urządzenie nie może zapisać Twoich zmian. Nie zamykaj Veltrin, dopóki trwają kolejne próby.',
  legacyQuarantined:
    'Starszą kopię zapasową obszaru roboczego przechowano osobno, ponieważ nie można zweryfikować jej połączenia z firmą. Nie wysłano jej. Skontaktuj się z pomocą techniczną, aby ją odzyskać.',
  accountWorkspaceKept:
    'Starszy obszar roboczy konta jest przechowywany osobno do odzyskania. Nie można go otworzyć jako lokalnego obszaru roboczego.',
  aiPausedDay:
    'Dopasowywanie przez AI jest wstrzymane do jutra: osiągnięto dzisiejszy limit. Do tego czasu prośby są dopasowywane w podstawowy sposób; nic nie ginie.',
  aiPausedMonth:
    'Dopasowywanie przez AI osiągnęło limit na ten miesiąc. Do następnego miesiąca prośby są dopasowywane w podstawowy sposób; nic nie ginie.',

  // Nouns, not adjectives: an adjective would show the person's gender.
  activeNow: 'Aktywność: teraz',
  away: 'Aktywność: wcześniej',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'To, co wymaga Twojej uwagi.',
  queueEmpty: 'Nic na Ciebie nie czeka.',
  nextDelivery: (time: string) => `Następne doręczenie o ${time}.`,
  waitingHeading: 'Oczekujące',
  waitingLead: 'Śledź pracę, którą wysyłasz.',
  waitingEmpty: 'Nic wysłanego przez Ciebie nie jest otwarte.',
  archiveLead: 'Zakończona praca, którą możesz czytać · ostatnie 30 dni.',
};
