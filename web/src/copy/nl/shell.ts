// Dutch words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Spatie' : 'Ctrl+Shift+Spatie'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Werkruimte',
  navQueue: 'Mijn wachtrij',
  navTalks: 'Gesprekken',
  navBrainstorm: 'Brainstorm',
  navSubjects: 'Onderwerpen',
  navProgress: 'Voortgang',
  navPeople: 'Personen',
  navArchive: 'Archief',
  navConnections: 'Koppelingen',
  queueBadge: (open, withNewReply) =>
    withNewReply > 0 ? `${open} open, ${withNewReply} met een nieuw antwoord` : `${open} open`,

  goToQueue: 'Naar je wachtrij',
  writeSomething: '+ Iets schrijven',
  settings: 'Instellingen',
  searchLabel: 'Alles doorzoeken',
  searchPlaceholder: 'Alles doorzoeken…',
  searchStatus: 'Zoek in alles wat je mag lezen',
  searchUpdating: 'Resultaten bijwerken…',
  searchNoResults: (query) => `Geen resultaten voor ‘${query}’.`,
  searchShowAll: 'Alle resultaten tonen',
  searchResultsHeading: (query) => `Resultaten voor ‘${query}’`,
  searchSummary: (results) =>
    `Zoekt in alles wat je mag lezen · ${results} ${results === 1 ? 'resultaat' : 'resultaten'}`,
  searchPosts: 'Berichten',
  searchSubjects: 'Onderwerpen',
  searchPeople: 'Personen',
  searchOnlyAccessible: 'Alleen verantwoordelijkheden waar je toegang toe hebt, worden getoond.',
  restoreHidden: 'Verborgen conversatie herstellen',

  backToQueue: 'Terug naar wachtrij',
  backToWaiting: 'Terug naar Wachtend',
  backToSearch: 'Terug naar zoeken',
  backTo: (destination) => `Terug naar ${destination}`,

  attentionHeading: 'Acties die aandacht nodig hebben',
  tryAgain: 'Opnieuw proberen',
  reviewItem: 'Item bekijken',

  openingHeading: 'Je bedrijf wordt geopend',
  openingOffline:
    'Maak verbinding om dit bedrijf voor het eerst te openen. Je opgeslagen werk blijft op dit apparaat.',
  openingLoading: 'Je bedrijf en de onderwerpen worden geladen…',
  tryConnectionAgain: 'Verbinding opnieuw proberen',
  signOutHere: 'Afmelden op dit apparaat',

  introHeading: 'Maak kennis met Veltrin',
  introAccess: 'Je toegang',
  introResponsibilities: 'Je verantwoordelijkheden',
  introAboutYou: 'Over jou',
  introName: 'Je naam – zo zien collega’s je',
  introSavedLater: 'Wordt opgeslagen als je verdergaat. Je kunt beide later wijzigen in Instellingen.',
  introStart: 'Veltrin gaan gebruiken',
  introSaving: 'Introductie opslaan…',

  dismiss: 'Sluiten',
  dismissConfirmation: 'Bevestiging sluiten',
  subjectsMembersOnly: 'Onderwerpen worden beheerd door leden van het bedrijf.',
  itemLinkChecking: 'Verbinding maken om de toegang tot het gelinkte bericht te controleren…',
  itemLinkUnavailable:
    'Dit bericht is niet beschikbaar voor dit account. Het is misschien verwijderd of je toegang is gewijzigd.',
  reviewLinkUnavailable:
    'Deze beoordelingslink is niet beschikbaar voor dit account. Meld je aan bij het bijbehorende bedrijf om hem te openen.',
  storageRecovered: 'Opgeslagen werk is hersteld uit de versleutelde back-up. Controleer je meest recente wijzigingen.',
  storageError: 'Dit apparaat kon je wijzigingen niet opslaan. Houd Veltrin open terwijl het opnieuw wordt geprobeerd.',
  legacyQuarantined:
    'Een oudere back-up van de werkruimte wordt apart bewaard omdat de koppeling met het bedrijf niet kan worden gecontroleerd. Hij is niet geüpload. Neem contact op met support om hem te herstellen.',
  accountWorkspaceKept:
    'Een oudere werkruimte van een account wordt apart bewaard voor herstel. Deze kan niet als lokale werkruimte worden geopend.',
  aiPausedDay:
    'AI-toewijzing is gepauzeerd tot morgen: de limiet van vandaag is bereikt. Verzoeken worden intussen op de eenvoudige manier toegewezen; er gaat niets verloren.',
  aiPausedMonth:
    'AI-toewijzing heeft de limiet van deze maand bereikt. Verzoeken worden tot volgende maand op de eenvoudige manier toegewezen; er gaat niets verloren.',

  activeNow: 'Nu actief',
  away: 'Afwezig',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Wat je aandacht nodig heeft.',
  queueEmpty: 'Niets wacht op je.',
  nextDelivery: (time: string) => `Volgende bezorging om ${time}.`,
  waitingHeading: 'Wachtend',
  waitingLead: 'Volg het werk dat je hebt verstuurd.',
  waitingEmpty: 'Niets van wat je hebt verstuurd staat open.',
  archiveLead: 'Afgerond werk dat je kunt lezen · laatste 30 dagen.',
};
