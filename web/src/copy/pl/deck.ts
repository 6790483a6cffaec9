// Polish core deck. "Ty" and its forms capitalised; three plural forms
// (./plural.ts); lines that name people use the present tense or an
// impersonal form, because the past tense shows gender.
import type { Deck } from '../shape.ts';

export const deck: Deck = {
  box: {
    placeholder: 'Czego potrzebujesz?',
  },
  clarify: {},
  route: {},
  queue: {},
  item: {},
  done: {},
  notMine: {},
  snooze: {},
  set: {},
  companies: {},
  signin: {},
  onb: {},
  first: {},
  shortcuts: {
    title: 'Jak działa Veltrin',
    keyboard: 'Skróty klawiszowe',
    yourQueue: 'Twoja kolejka',
    elsewhere: 'Gdziekolwiek indziej',
    writeAnywhere: 'Napisz coś, skądkolwiek',
    closeOpen: 'Zamknij to, co jest otwarte',
    whoOwnsWhat: 'Kto za co odpowiada',
    settings: 'Ustawienia',
    thisList: 'Ta lista',
    discuss: 'Omów',
    write: 'Napisz',
    decide: 'Zdecyduj',
    tryIt: 'Wypróbuj',
    goodToKnow: 'Warto wiedzieć',
    showIntroAgain: 'Pokaż wprowadzenie ponownie',
    askQuestion: 'Zadaj pytanie',
  },
  update: {
    ready: 'Aktualizacja jest gotowa. Instalacja może zamknąć Veltrin. ',
    install: 'Zainstaluj aktualizację',
    preparing: 'Przygotowywanie aktualizacji…',
    installed: 'Aktualizacja zainstalowana. ',
    restart: 'Uruchom Veltrin ponownie',
    installing: 'Trwa instalacja aktualizacji. Nie zamykaj Veltrin.',
  },
  detail: {},
  action: {},
  sent: {},
  people: {},
  err: {
    membersOnly: 'Tylko członkowie firmy mogą zarządzać firmą.',
    privacyCleanupPending:
      'Porządkowanie danych prywatnych musi się zakończyć przed zmianą obszaru roboczego. Spróbuj ponownie za chwilę.',
    grantAccessFirst:
      'Zanim powierzysz współpracownikom zewnętrznym opiekę nad tym tematem, daj im do niego dostęp.',
    ownersOnly: 'Tylko obecny opiekun tego tematu może zmienić jego opiekunów.',
    lastOwnerOfPrivate:
      'Ten temat zawiera prywatną pracę, którą widzą tylko jego opiekunowie. Dodaj kolejnego opiekuna, zanim usuniesz ostatniego.',
    companyRefreshFailed: 'Nie udało się odświeżyć ustawień firmy. Zmiany wymagają połączenia.',
    loadFailed: 'Nie udało się odczytać zapisanej pracy. Została zachowana.',
    signOutFailed: 'Nie udało się zapisać wylogowania. Spróbuj ponownie.',
    introSaveFailed:
      'Nie udało się zapisać Twojego wyboru dotyczącego wprowadzenia. Spróbuj ponownie; Twoje zdjęcie i konfiguracja nadal tu są.',
    wokenNotSaved: 'Wpis, który wrócił, nie jest jeszcze zapisany. Nie zamykaj Veltrin, dopóki trwają kolejne próby.',
  },
  map: {},
  lang: {
    label: 'Język',
    note: 'Język, w którym Veltrin mówi do Ciebie na tym urządzeniu. E-maile i powiadomienia na telefonie są w tym samym języku. Każdy ze współpracowników wybiera własny.',
    loadFailed: 'Nie udało się wczytać tego języka. Sprawdź połączenie i spróbuj ponownie.',
  },
};
