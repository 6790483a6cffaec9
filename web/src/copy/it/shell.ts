// Italian words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Spazio' : 'Ctrl+Maiusc+Spazio'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Spazio di lavoro',
  navQueue: 'La mia coda',
  navTalks: 'Discussioni',
  navBrainstorm: 'Brainstorming',
  navSubjects: 'Argomenti',
  navProgress: 'Avanzamento',
  navPeople: 'Persone',
  navArchive: 'Archivio',
  navConnections: 'Connessioni',
  queueBadge: (open, withNewReply) => {
    const openText = `${open} ${open === 1 ? 'aperto' : 'aperti'}`;
    return withNewReply > 0 ? `${openText}, ${withNewReply} con una nuova risposta` : openText;
  },

  goToQueue: 'Vai alla tua coda',
  writeSomething: '+ Scrivi qualcosa',
  settings: 'Impostazioni',
  searchLabel: 'Cerca ovunque',
  searchPlaceholder: 'Cerca ovunque…',
  searchStatus: 'Cerca in tutto ciò che puoi leggere',
  searchUpdating: 'Aggiornamento dei risultati…',
  searchNoResults: (query) => `Nessun risultato per “${query}”.`,
  searchShowAll: 'Mostra tutti i risultati',
  searchResultsHeading: (query) => `Risultati per “${query}”`,
  searchSummary: (results) =>
    `Ricerca in tutto ciò che puoi leggere · ${results} ${results === 1 ? 'risultato' : 'risultati'}`,
  searchPosts: 'Messaggi',
  searchSubjects: 'Argomenti',
  searchPeople: 'Persone',
  searchOnlyAccessible: 'Sono mostrate solo le responsabilità a cui hai accesso.',
  restoreHidden: 'Ripristina la conversazione nascosta',

  backToQueue: 'Torna alla coda',
  backToWaiting: 'Torna a In attesa',
  backToSearch: 'Torna alla ricerca',
  backTo: (destination) => `Torna a ${destination}`,

  attentionHeading: 'Azioni che richiedono attenzione',
  tryAgain: 'Riprova',
  reviewItem: 'Apri l’elemento',

  openingHeading: 'Apertura della tua azienda',
  openingOffline:
    'Connettiti per aprire questa azienda per la prima volta. Il lavoro salvato resta su questo dispositivo.',
  openingLoading: 'Caricamento dell’azienda e dei suoi argomenti…',
  tryConnectionAgain: 'Riprova la connessione',
  signOutHere: 'Esci su questo dispositivo',

  introHeading: 'Ecco Veltrin',
  introAccess: 'Il tuo accesso',
  introResponsibilities: 'Le tue responsabilità',
  introAboutYou: 'Su di te',
  introName: 'Il tuo nome – come ti vedranno i colleghi',
  introSavedLater: 'Salvato quando continui. Puoi cambiare entrambi più tardi nelle Impostazioni.',
  introStart: 'Inizia a usare Veltrin',
  introSaving: 'Salvataggio dell’introduzione…',

  dismiss: 'Chiudi',
  dismissConfirmation: 'Chiudi la conferma',
  subjectsMembersOnly: 'Gli argomenti sono gestiti dai membri dell’azienda.',
  itemLinkChecking: 'Connessione per verificare l’accesso al messaggio collegato…',
  itemLinkUnavailable:
    'Questo messaggio non è disponibile per questo account. Potrebbe essere stato rimosso o il tuo accesso potrebbe essere cambiato.',
  reviewLinkUnavailable:
    'Questo link di revisione non è disponibile per questo account. Accedi alla sua azienda per aprirlo.',
  storageRecovered: 'Il lavoro salvato è stato recuperato dal backup cifrato. Controlla le modifiche più recenti.',
  storageError: 'Questo dispositivo non è riuscito a salvare le tue modifiche. Tieni Veltrin aperto mentre riprova.',
  legacyQuarantined:
    'Un vecchio backup dello spazio di lavoro è conservato a parte perché il suo collegamento con l’azienda non può essere verificato. Non è stato caricato. Contatta l’assistenza per recuperarlo.',
  accountWorkspaceKept:
    'Un vecchio spazio di lavoro di un account è conservato a parte per il recupero. Non può essere aperto come spazio di lavoro locale.',
  aiPausedDay:
    'L’assegnazione con IA è in pausa fino a domani: il limite di oggi è stato raggiunto. Nel frattempo le richieste vengono assegnate in modo semplice; non si perde nulla.',
  aiPausedMonth:
    'L’assegnazione con IA ha raggiunto il limite di questo mese. Le richieste vengono assegnate in modo semplice fino al mese prossimo; non si perde nulla.',

  activeNow: 'Attivo ora',
  away: 'Assente',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Quello che richiede la tua attenzione.',
  queueEmpty: 'Niente ti aspetta.',
  nextDelivery: (time: string) => `Prossima consegna alle ${time}.`,
  waitingHeading: 'In attesa',
  waitingLead: 'Segui il lavoro che hai inviato.',
  waitingEmpty: 'Niente di ciò che hai inviato è aperto.',
  archiveLead: 'Lavoro completato che puoi leggere · ultimi 30 giorni.',
};
