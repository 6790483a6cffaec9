// Polish words of choosing or creating a subject for an item, and of the
// suggested new subject card.
import { polishPlural } from './plural.ts';

const joined = (names: string[]) =>
  names.length < 2 ? names.join('') : `${names.slice(0, -1).join(', ')} i ${names[names.length - 1]}`;

export const itemSubjects = {
  needsSubject: 'Wymaga tematu',
  needsSubjectNote:
    'Wybierz, gdzie to należy, zanim opiekun będzie mógł to otrzymać. Do tego czasu widzisz to tylko Ty – zostaje w Oczekujących i możesz zdecydować później.',
  chooseSubject: 'Wybierz temat',
  routingToSubject: 'Kierowanie do tematu…',
  senderChooses: (name: string) => `${name} może wybrać temat dla tego wpisu.`,
  theSender: 'Osoba wysyłająca',
  handTo: (owners: string[]) =>
    `Nie masz pewności? Przekaż to: ${owners.length > 0 ? joined(owners) : 'osoby porządkujące'} – porządkują to, co nie ma miejsca.`,
  keepIn: (subject: string) => `Nie masz pewności? Zostaw to w: ${subject}. To Ty porządkujesz to, co nie ma miejsca.`,
  searchLabel: 'Gdzie to należy?',
  searchPlaceholder: 'Wpisz temat lub imię osoby',
  owns: (names: string[]) => (names.length === 1 ? `Opiekun: ${joined(names)}` : `Opiekunowie: ${joined(names)}`),
  formerColleague: 'Była osoba z zespołu',
  topLevel: 'Najwyższy poziom',
  noMatch: 'Żaden temat nie pasuje do wyszukiwania.',
  routing: ' · Kierowanie…',
  stillHere: 'Twój wpis nadal tu jest.',
  createNew: 'Utwórz nowy temat',
  resumeCreate: 'Wznów tworzenie tematu',
  createTitle: 'Utwórz temat',
  nameLabel: 'Nazwa tematu',
  nameExample: 'Na przykład zwroty dla klientów',
  ownersLabel: 'Opiekunowie tego tematu',
  ownersNote: 'Te osoby dzielą odpowiedzialność za nową pracę w tym temacie.',
  findOwners: 'Znajdź opiekunów',
  findOwnersPlaceholder: 'Szukaj po imieniu lub e-mailu',
  selectedCount: (count: number) => `Wybrano: ${count} · maksymalnie 100`,
  noLongerActive: 'Już nieaktywna osoba · odznacz, aby usunąć',
  invitationPending: 'Zaproszenie oczekuje',
  nameExists: 'Temat o tej nazwie już istnieje.',
  useExisting: (name: string) => `Użyj: ${name}`,
  backToSubjects: 'Wróć do tematów',
  createAndUse: 'Utwórz temat i użyj go',
  retryRouting: 'Ponów kierowanie',
  creatingAndChoosing: 'Tworzenie i wybieranie tematu…',
  frozenRetry: 'Ponowna próba użyje tej samej nazwy i tych samych opiekunów, więc nie utworzy duplikatu.',
  cardTitle: (name: string) => `Nowy temat: ${name}`,
  inside: (path: string) => `W: ${path}`,
  atTopLevel: 'Na najwyższym poziomie',
  nothingFits: 'Nic jeszcze tu nie pasuje.',
  inCatchAll: (catchAll: string) => `To jest w: ${catchAll}, bo nic nie pasuje. Utwórz dla tego temat i przekaż go.`,
  ownerLabel: 'Opiekun',
  you: 'Ty',
  someoneElse: 'Ktoś inny…',
  noOwnerYet: 'Jeszcze bez opiekuna',
  noOwnerNote: 'Dopóki nikt nie jest opiekunem, praca trafia do Ciebie.',
  similarWork: (name: string, count: number, basis: 'finished' | 'claimed' | 'answered') =>
    `${name}: ${count} ${polishPlural(count, 'podobna prośba', 'podobne prośby', 'podobnych próśb')} ${basis === 'claimed' ? 'przejęte' : basis === 'answered' ? 'z odpowiedzią' : 'zakończone'} w ostatnich 90 dniach.`,
  createAndHandOver: 'Utwórz i przekaż',
  creating: 'Tworzenie…',
  pickAnother: 'Wybierz inny',
  notNow: 'Nie teraz',
  notCreated: 'Temat nie został utworzony. Nic nie zginęło. Spróbuj ponownie.',
};
