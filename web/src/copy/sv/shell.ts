// Swedish words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Mellanslag' : 'Ctrl+Skift+Mellanslag'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Arbetsyta',
  navQueue: 'Min kö',
  navTalks: 'Samtal',
  navBrainstorm: 'Idéstorm',
  navSubjects: 'Ämnen',
  navProgress: 'Framsteg',
  navPeople: 'Personer',
  navArchive: 'Arkiv',
  navConnections: 'Anslutningar',
  queueBadge: (open, withNewReply) => {
    const openText = `${open} ${open === 1 ? 'öppen' : 'öppna'}`;
    return withNewReply > 0 ? `${openText}, ${withNewReply} med nytt svar` : openText;
  },

  goToQueue: 'Gå till din kö',
  writeSomething: '+ Skriv något',
  settings: 'Inställningar',
  searchLabel: 'Sök efter vad som helst',
  searchPlaceholder: 'Sök efter vad som helst…',
  searchStatus: 'Sök i allt du kan läsa',
  searchUpdating: 'Uppdaterar resultaten…',
  searchNoResults: (query) => `Inga resultat för ”${query}”.`,
  searchShowAll: 'Visa alla resultat',
  searchResultsHeading: (query) => `Resultat för ”${query}”`,
  searchSummary: (results) => `Söker i allt du kan läsa · ${results} resultat`,
  searchPosts: 'Inlägg',
  searchSubjects: 'Ämnen',
  searchPeople: 'Personer',
  searchOnlyAccessible: 'Bara ansvarsområden som du har åtkomst till visas.',
  restoreHidden: 'Återställ dold konversation',

  backToQueue: 'Tillbaka till kön',
  backToWaiting: 'Tillbaka till Väntar',
  backToSearch: 'Tillbaka till sökningen',
  backTo: (destination) => `Tillbaka till ${destination}`,

  attentionHeading: 'Åtgärder som behöver uppmärksamhet',
  tryAgain: 'Försök igen',
  reviewItem: 'Öppna ärendet',

  openingHeading: 'Öppnar ditt företag',
  openingOffline:
    'Anslut för att öppna det här företaget för första gången. Ditt sparade arbete stannar på den här enheten.',
  openingLoading: 'Läser in ditt företag och dess ämnen…',
  tryConnectionAgain: 'Försök ansluta igen',
  signOutHere: 'Logga ut på den här enheten',

  introHeading: 'Möt Veltrin',
  introAccess: 'Din åtkomst',
  introResponsibilities: 'Ditt ansvar',
  introAboutYou: 'Om dig',
  introName: 'Ditt namn – så ser dina kollegor dig',
  introSavedLater: 'Sparas när du fortsätter. Du kan ändra båda senare i Inställningar.',
  introStart: 'Börja använda Veltrin',
  introSaving: 'Sparar introduktionen…',

  dismiss: 'Stäng',
  dismissConfirmation: 'Stäng bekräftelsen',
  subjectsMembersOnly: 'Ämnen hanteras av företagets medlemmar.',
  itemLinkChecking: 'Ansluter för att kontrollera åtkomsten till det länkade inlägget…',
  itemLinkUnavailable:
    'Det här inlägget är inte tillgängligt för det här kontot. Det kan ha tagits bort, eller så har din åtkomst ändrats.',
  reviewLinkUnavailable:
    'Den här granskningslänken är inte tillgänglig för det här kontot. Logga in på dess företag för att öppna den.',
  storageRecovered:
    'Sparat arbete återställdes från den krypterade säkerhetskopian. Granska dina senaste ändringar.',
  storageError: 'Den här enheten kunde inte spara dina ändringar. Håll Veltrin öppet medan det försöker igen.',
  legacyQuarantined:
    'En äldre säkerhetskopia av arbetsytan har sparats separat eftersom dess koppling till företaget inte kan kontrolleras. Den har inte laddats upp. Kontakta supporten för att återställa den.',
  accountWorkspaceKept:
    'En äldre arbetsyta för ett konto sparas separat för återställning. Den kan inte öppnas som lokal arbetsyta.',
  aiPausedDay:
    'AI-matchningen är pausad till i morgon: dagens gräns är nådd. Förfrågningar matchas på det enkla sättet så länge; inget går förlorat.',
  aiPausedMonth:
    'AI-matchningen har nått månadens gräns. Förfrågningar matchas på det enkla sättet till nästa månad; inget går förlorat.',

  activeNow: 'Aktiv nu',
  away: 'Borta',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Det som behöver din uppmärksamhet.',
  queueEmpty: 'Inget väntar på dig.',
  nextDelivery: (time: string) => `Nästa leverans kl. ${time}.`,
  waitingHeading: 'Väntar',
  waitingLead: 'Följ arbetet du har skickat.',
  waitingEmpty: 'Inget av det du har skickat är öppet.',
  archiveLead: 'Avslutat arbete du kan läsa · senaste 30 dagarna.',
};
