// Italian core deck. Informal "tu", no exclamation marks, en dash.
import type { Deck } from '../shape.ts';

export const deck: Deck = {
  box: {
    placeholder: 'Di cosa hai bisogno?',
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
    title: 'Come funziona Veltrin',
    keyboard: 'Scorciatoie da tastiera',
    yourQueue: 'La tua coda',
    elsewhere: 'Ovunque',
    writeAnywhere: 'Scrivi qualcosa, da qualsiasi punto',
    closeOpen: 'Chiudi ciò che è aperto',
    whoOwnsWhat: 'Chi è responsabile di cosa',
    settings: 'Impostazioni',
    thisList: 'Questo elenco',
    discuss: 'Discuti',
    write: 'Scrivi',
    decide: 'Decidi',
    tryIt: 'Prova',
    goodToKnow: 'Buono a sapersi',
    showIntroAgain: 'Mostra di nuovo l’introduzione',
    askQuestion: 'Fai una domanda',
  },
  update: {
    ready: 'Un aggiornamento è pronto. L’installazione potrebbe chiudere Veltrin. ',
    install: 'Installa l’aggiornamento',
    preparing: 'Preparazione dell’aggiornamento…',
    installed: 'Aggiornamento installato. ',
    restart: 'Riavvia Veltrin ora',
    installing: 'Installazione dell’aggiornamento in corso. Tieni Veltrin aperto.',
  },
  detail: {},
  action: {},
  sent: {},
  people: {},
  err: {
    membersOnly: 'Solo i membri dell’azienda possono gestire l’azienda.',
    privacyCleanupPending:
      'La pulizia per la privacy deve terminare prima di cambiare spazio di lavoro. Riprova tra poco.',
    grantAccessFirst:
      'Dai ai collaboratori esterni l’accesso a questo argomento prima di nominarli responsabili.',
    ownersOnly: 'Solo un responsabile attuale di questo argomento può cambiarne i responsabili.',
    lastOwnerOfPrivate:
      'Questo argomento contiene lavoro privato che solo i suoi responsabili possono vedere. Aggiungi un altro responsabile prima di rimuovere l’ultimo.',
    companyRefreshFailed:
      'Non è stato possibile aggiornare le impostazioni dell’azienda. Le modifiche richiedono una connessione.',
    loadFailed: 'Non è stato possibile leggere il lavoro salvato. È stato conservato.',
    signOutFailed: 'Non è stato possibile salvare l’uscita. Riprova.',
    introSaveFailed:
      'Non è stato possibile salvare la tua preferenza sull’introduzione. Riprova; la tua foto e la configurazione sono ancora qui.',
    wokenNotSaved: 'Il messaggio tornato non è ancora salvato. Tieni Veltrin aperto mentre riprova.',
  },
  map: {},
  lang: {
    label: 'Lingua',
    note: 'La lingua in cui Veltrin ti parla su questo dispositivo. Le email e le notifiche sul telefono la seguono. Ogni collega sceglie la propria.',
    loadFailed: 'Non è stato possibile caricare questa lingua. Controlla la connessione e riprova.',
  },
};
