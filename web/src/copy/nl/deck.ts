// Dutch core deck. Informal "je".
import type { Deck } from '../shape.ts';

export const deck: Deck = {
  box: {
    placeholder: 'Wat heb je nodig?',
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
    title: 'Zo werkt Veltrin',
    keyboard: 'Sneltoetsen',
    yourQueue: 'Je wachtrij',
    elsewhere: 'Overal elders',
    writeAnywhere: 'Iets schrijven, waar je ook bent',
    closeOpen: 'Sluiten wat open is',
    whoOwnsWhat: 'Wie waarvoor verantwoordelijk is',
    settings: 'Instellingen',
    thisList: 'Deze lijst',
    discuss: 'Bespreken',
    write: 'Schrijven',
    decide: 'Besluiten',
    tryIt: 'Probeer het',
    goodToKnow: 'Goed om te weten',
    showIntroAgain: 'Introductie opnieuw tonen',
    askQuestion: 'Stel een vraag',
  },
  update: {
    ready: 'Er staat een update klaar. Installeren kan Veltrin sluiten. ',
    install: 'Update installeren',
    preparing: 'Update voorbereiden…',
    installed: 'Update geïnstalleerd. ',
    restart: 'Veltrin nu herstarten',
    installing: 'Update wordt geïnstalleerd. Houd Veltrin open.',
  },
  detail: {},
  action: {},
  sent: {},
  people: {},
  err: {
    membersOnly: 'Alleen leden van het bedrijf kunnen het bedrijf beheren.',
    privacyCleanupPending:
      'De privacyopschoning moet klaar zijn voordat je van werkruimte wisselt. Probeer het zo opnieuw.',
    grantAccessFirst: 'Geef externe medewerkers toegang tot dit onderwerp voordat je ze eigenaar maakt.',
    ownersOnly: 'Alleen een huidige eigenaar van dit onderwerp kan de eigenaren wijzigen.',
    lastOwnerOfPrivate:
      'Dit onderwerp bevat privéwerk dat alleen de eigenaren kunnen zien. Voeg een andere eigenaar toe voordat je de laatste verwijdert.',
    companyRefreshFailed:
      'De bedrijfsinstellingen konden niet worden vernieuwd. Wijzigingen hebben een verbinding nodig.',
    loadFailed: 'Opgeslagen werk kon niet worden gelezen. Het is bewaard.',
    signOutFailed: 'Het afmelden kon niet worden opgeslagen. Probeer het opnieuw.',
    introSaveFailed:
      'Je voorkeur voor de introductie kon niet worden opgeslagen. Probeer het opnieuw; je foto en instellingen zijn er nog.',
    wokenNotSaved:
      'Het teruggekeerde bericht is nog niet opgeslagen. Houd Veltrin open terwijl het opnieuw wordt geprobeerd.',
  },
  map: {},
  lang: {
    label: 'Taal',
    note: 'De taal waarin Veltrin op dit apparaat met je praat. E-mails en meldingen op je telefoon volgen deze taal. Collega’s kiezen elk hun eigen taal.',
    loadFailed: 'Deze taal kon niet worden geladen. Controleer de verbinding en probeer het opnieuw.',
  },
};
