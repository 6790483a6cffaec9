// French core deck. Formal "vous", no exclamation marks, en dash, a
// non-breaking space (\u00a0) before ? ! : ; and inside « ».
import type { Deck } from '../shape.ts';

export const deck: Deck = {
  box: {
    placeholder: 'De quoi avez-vous besoin\u00a0?',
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
    title: 'Comment fonctionne Veltrin',
    keyboard: 'Raccourcis clavier',
    yourQueue: 'Votre file',
    elsewhere: 'Partout ailleurs',
    writeAnywhere: 'Écrire quelque chose, depuis n’importe où',
    closeOpen: 'Fermer ce qui est ouvert',
    whoOwnsWhat: 'Qui est responsable de quoi',
    settings: 'Réglages',
    thisList: 'Cette liste',
    discuss: 'Discuter',
    write: 'Écrire',
    decide: 'Décider',
    tryIt: 'Essayer',
    goodToKnow: 'Bon à savoir',
    showIntroAgain: 'Revoir la présentation',
    askQuestion: 'Poser une question',
    discussText: 'Discutez-en avec les personnes concernées, puis résumez ce que vous avez convenu.',
    writeText: 'Écrivez ce dont vous avez besoin. Veltrin trouve qui s’en occupe.',
    decideText: 'Consignez une décision pour que tout le monde parte de la même réponse.',
    wrongPerson: 'Du travail arrivé chez la mauvaise personne\u00a0? Elle choisit «\u00a0Pas pour moi\u00a0» et il trouve le bon responsable.',
    getAnswer: 'Besoin d’une réponse\u00a0? Écrivez-la comme une question\u00a0; elle parvient au responsable du sujet.',
    finishedWork: 'Le travail terminé rejoint les archives, où vous pouvez le lire pendant 30 jours.',
    queueMove: 'Parcourir votre file',
    queueOpen: 'Ouvrir l’élément',
    queueDone: 'Marquer comme terminé',
    queueReply: 'Répondre',
    queueNotMine: 'Pas pour moi',
    queueSnooze: 'Reporter',
    queueUndo: 'Annuler la dernière modification',
  },
  update: {
    ready: 'Une mise à jour est prête. L’installation peut fermer Veltrin. ',
    install: 'Installer la mise à jour',
    preparing: 'Préparation de la mise à jour…',
    installed: 'Mise à jour installée. ',
    restart: 'Redémarrer Veltrin maintenant',
    installing: 'Installation de la mise à jour. Veuillez garder Veltrin ouvert.',
  },
  detail: {},
  action: {},
  sent: {},
  people: {},
  err: {
    membersOnly: 'Seuls les membres de l’entreprise peuvent gérer l’entreprise.',
    privacyCleanupPending:
      'Le nettoyage de confidentialité doit se terminer avant de changer d’espace de travail. Veuillez réessayer dans un instant.',
    grantAccessFirst:
      'Donnez aux collaborateurs externes l’accès à ce sujet avant de leur en confier la responsabilité.',
    ownersOnly: 'Seul un responsable actuel de ce sujet peut en changer les responsables.',
    lastOwnerOfPrivate:
      'Ce sujet contient un travail privé que seuls ses responsables peuvent voir. Ajoutez un autre responsable avant de retirer le dernier.',
    companyRefreshFailed:
      'Les réglages de l’entreprise n’ont pas pu être actualisés. Les modifications nécessitent une connexion.',
    loadFailed: 'Le travail enregistré n’a pas pu être lu. Il a été conservé.',
    signOutFailed: 'La déconnexion n’a pas pu être enregistrée. Réessayez.',
    introSaveFailed:
      'Votre préférence pour la présentation n’a pas pu être enregistrée. Réessayez\u00a0; votre photo et votre configuration sont toujours là.',
    wokenNotSaved:
      'Le message revenu n’est pas encore enregistré. Gardez Veltrin ouvert pendant les nouvelles tentatives.',
  },
  map: {},
  lang: {
    label: 'Langue',
    note: 'La langue dans laquelle Veltrin vous parle sur cet appareil. Les e-mails et les notifications sur téléphone la suivent. Chaque collègue choisit la sienne.',
    loadFailed: 'Cette langue n’a pas pu être chargée. Vérifiez la connexion et réessayez.',
  },
};
