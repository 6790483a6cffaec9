// French words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Espace' : 'Ctrl+Maj+Espace'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Espace de travail',
  navQueue: 'Ma file',
  navTalks: 'Discussions',
  navBrainstorm: 'Brainstorming',
  navSubjects: 'Sujets',
  navProgress: 'Avancement',
  navPeople: 'Personnes',
  navArchive: 'Archives',
  navConnections: 'Connexions',
  queueBadge: (open, withNewReply) => {
    const openText = `${open} ${open <= 1 ? 'ouvert' : 'ouverts'}`;
    return withNewReply > 0 ? `${openText}, ${withNewReply} avec une nouvelle réponse` : openText;
  },

  goToQueue: 'Aller à votre file',
  writeSomething: '+ Écrire quelque chose',
  settings: 'Réglages',
  searchLabel: 'Tout rechercher',
  searchPlaceholder: 'Tout rechercher…',
  searchStatus: 'Recherche dans tout ce que vous pouvez lire',
  searchUpdating: 'Mise à jour des résultats…',
  searchNoResults: (query) => `Aucun résultat pour «\u00a0${query}\u00a0».`,
  searchShowAll: 'Afficher tous les résultats',
  searchResultsHeading: (query) => `Résultats pour «\u00a0${query}\u00a0»`,
  searchSummary: (results) =>
    `Recherche dans tout ce que vous pouvez lire · ${results} ${results <= 1 ? 'résultat' : 'résultats'}`,
  searchPosts: 'Messages',
  searchSubjects: 'Sujets',
  searchPeople: 'Personnes',
  searchOnlyAccessible: 'Seules les responsabilités auxquelles vous avez accès sont affichées.',
  restoreHidden: 'Rétablir la conversation masquée',

  backToQueue: 'Retour à la file',
  backToWaiting: 'Retour à En attente',
  backToSearch: 'Retour à la recherche',
  backTo: (destination) => `Retour\u00a0: ${destination}`,

  attentionHeading: 'Actions à traiter',
  tryAgain: 'Réessayer',
  reviewItem: 'Voir l’élément',

  openingHeading: 'Ouverture de votre entreprise',
  openingOffline:
    'Connectez-vous pour ouvrir cette entreprise pour la première fois. Votre travail enregistré reste sur cet appareil.',
  openingLoading: 'Chargement de votre entreprise et de ses sujets…',
  tryConnectionAgain: 'Réessayer la connexion',
  signOutHere: 'Se déconnecter sur cet appareil',

  introHeading: 'Découvrez Veltrin',
  introAccess: 'Votre accès',
  introResponsibilities: 'Vos responsabilités',
  introAboutYou: 'À propos de vous',
  introName: 'Votre nom – tel que vos collègues le verront',
  introSavedLater: 'Enregistré lorsque vous continuez. Vous pourrez modifier les deux plus tard dans les Réglages.',
  introStart: 'Commencer avec Veltrin',
  introSaving: 'Enregistrement de la présentation…',

  dismiss: 'Fermer',
  dismissConfirmation: 'Fermer la confirmation',
  subjectsMembersOnly: 'Les sujets sont gérés par les membres de l’entreprise.',
  itemLinkChecking: 'Connexion pour vérifier l’accès au message lié…',
  itemLinkUnavailable:
    'Ce message n’est pas disponible pour ce compte. Il a peut-être été supprimé, ou votre accès a changé.',
  reviewLinkUnavailable:
    'Ce lien de validation n’est pas disponible pour ce compte. Connectez-vous à son entreprise pour l’ouvrir.',
  storageRecovered:
    'Le travail enregistré a été récupéré depuis la sauvegarde chiffrée. Vérifiez vos dernières modifications.',
  storageError:
    'Cet appareil n’a pas pu enregistrer vos modifications. Gardez Veltrin ouvert pendant les nouvelles tentatives.',
  legacyQuarantined:
    'Une ancienne sauvegarde de l’espace de travail est conservée à part, car sa connexion à l’entreprise ne peut pas être vérifiée. Elle n’a pas été envoyée. Contactez l’assistance pour la récupérer.',
  accountWorkspaceKept:
    'Un ancien espace de travail de compte est conservé à part pour être récupéré. Il ne peut pas être ouvert comme espace de travail local.',
  aiPausedDay:
    'L’attribution par IA est en pause jusqu’à demain\u00a0: la limite du jour est atteinte. En attendant, les demandes sont attribuées de façon simple\u00a0; rien n’est perdu.',
  aiPausedMonth:
    'L’attribution par IA a atteint la limite de ce mois. Les demandes sont attribuées de façon simple jusqu’au mois prochain\u00a0; rien n’est perdu.',

  activeNow: 'Actif maintenant',
  away: 'Absent',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Ce qui demande votre attention.',
  queueEmpty: 'Rien ne vous attend.',
  nextDelivery: (time: string) => `Prochaine distribution à ${time}.`,
  waitingHeading: 'En attente',
  waitingLead: 'Suivez le travail que vous avez envoyé.',
  waitingEmpty: 'Rien de ce que vous avez envoyé n’est ouvert.',
  archiveLead: 'Travail terminé que vous pouvez lire · 30 derniers jours.',
};
