// German words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Leertaste' : 'Strg+Umschalt+Leertaste'),
  commandKey: (mac) => (mac ? '⌘' : 'Strg+'),

  railHeading: 'Arbeitsbereich',
  navQueue: 'Mein Eingang',
  navTalks: 'Gespräche',
  navBrainstorm: 'Brainstorming',
  navSubjects: 'Themen',
  navProgress: 'Fortschritt',
  navPeople: 'Personen',
  navArchive: 'Archiv',
  navConnections: 'Verbindungen',
  queueBadge: (open, withNewReply) =>
    withNewReply > 0 ? `${open} offen, ${withNewReply} mit neuer Antwort` : `${open} offen`,

  goToQueue: 'Zu deinem Eingang',
  writeSomething: '+ Etwas schreiben',
  settings: 'Einstellungen',
  searchLabel: 'Alles durchsuchen',
  searchPlaceholder: 'Alles durchsuchen…',
  searchStatus: 'Durchsucht alles, was du lesen darfst',
  searchUpdating: 'Ergebnisse werden aktualisiert…',
  searchNoResults: (query) => `Keine Ergebnisse für „${query}“.`,
  searchShowAll: 'Alle Ergebnisse zeigen',
  searchResultsHeading: (query) => `Ergebnisse für „${query}“`,
  searchSummary: (results) =>
    `Durchsucht alles, was du lesen darfst · ${results} ${results === 1 ? 'Ergebnis' : 'Ergebnisse'}`,
  searchPosts: 'Beiträge',
  searchSubjects: 'Themen',
  searchPeople: 'Personen',
  searchOnlyAccessible: 'Es werden nur Verantwortungen gezeigt, auf die du Zugriff hast.',
  restoreHidden: 'Ausgeblendeten Verlauf wiederherstellen',

  backToQueue: 'Zurück zum Eingang',
  backToWaiting: 'Zurück zu Ausstehend',
  backToSearch: 'Zurück zur Suche',
  backTo: (destination) => `Zurück zu ${destination}`,

  attentionHeading: 'Aktionen, die Aufmerksamkeit brauchen',
  tryAgain: 'Erneut versuchen',
  reviewItem: 'Eintrag ansehen',

  openingHeading: 'Deine Firma wird geöffnet',
  openingOffline:
    'Verbinde dich, um diese Firma zum ersten Mal zu öffnen. Deine gespeicherte Arbeit bleibt auf diesem Gerät.',
  openingLoading: 'Deine Firma und ihre Themen werden geladen…',
  tryConnectionAgain: 'Verbindung erneut versuchen',
  signOutHere: 'Auf diesem Gerät abmelden',

  introHeading: 'Das ist Veltrin',
  introAccess: 'Dein Zugriff',
  introResponsibilities: 'Deine Verantwortung',
  introAboutYou: 'Über dich',
  introName: 'Dein Name – so sehen dich deine Kolleginnen und Kollegen',
  introSavedLater: 'Wird gespeichert, wenn du weitermachst. Du kannst beides später in den Einstellungen ändern.',
  introStart: 'Veltrin verwenden',
  introSaving: 'Einführung wird gespeichert…',

  dismiss: 'Schließen',
  dismissConfirmation: 'Bestätigung schließen',
  subjectsMembersOnly: 'Themen werden von Mitgliedern der Firma verwaltet.',
  itemLinkChecking: 'Zugriff auf den verlinkten Beitrag wird geprüft…',
  itemLinkUnavailable:
    'Dieser Beitrag ist für dieses Konto nicht verfügbar. Er wurde vielleicht entfernt, oder dein Zugriff hat sich geändert.',
  reviewLinkUnavailable:
    'Dieser Prüf-Link ist für dieses Konto nicht verfügbar. Melde dich bei seiner Firma an, um ihn zu öffnen.',
  storageRecovered:
    'Gespeicherte Arbeit wurde aus der verschlüsselten Sicherung wiederhergestellt. Prüfe deine letzten Änderungen.',
  storageError: 'Dieses Gerät konnte deine Änderungen nicht speichern. Lass Veltrin geöffnet, während es weiter versucht wird.',
  legacyQuarantined:
    'Eine ältere Sicherung des Arbeitsbereichs wird getrennt aufbewahrt, weil ihre Verbindung zur Firma nicht geprüft werden kann. Sie wurde nicht hochgeladen. Wende dich an den Support, um sie wiederherzustellen.',
  accountWorkspaceKept:
    'Ein älterer Arbeitsbereich eines Kontos wird zur Wiederherstellung getrennt aufbewahrt. Er kann nicht als lokaler Arbeitsbereich geöffnet werden.',
  aiPausedDay:
    'Die KI-Zuordnung ist bis morgen pausiert: Das heutige Limit ist erreicht. Anfragen werden solange einfach zugeordnet; nichts geht verloren.',
  aiPausedMonth:
    'Die KI-Zuordnung hat das Limit dieses Monats erreicht. Anfragen werden bis zum nächsten Monat einfach zugeordnet; nichts geht verloren.',

  activeNow: 'Gerade aktiv',
  away: 'Abwesend',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Was deine Aufmerksamkeit braucht.',
  queueEmpty: 'Gerade braucht dich nichts.',
  nextDelivery: (time: string) => `Nächste Zustellung um ${time}.`,
  waitingHeading: 'Wartend',
  waitingLead: 'Verfolge die Arbeit, die du geschickt hast.',
  waitingEmpty: 'Nichts von dem, was du geschickt hast, ist offen.',
  archiveLead: 'Erledigte Arbeit, die du lesen kannst · letzte 30 Tage.',
};
