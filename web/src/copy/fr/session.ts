// French words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Cela n’a pas fonctionné. Rien n’a été perdu. Réessayez.',
  notAvailableHere: 'Cette action n’est pas disponible pour cet espace de travail.',
  changeNotSaved: 'Cette modification n’a pas pu être enregistrée. Réessayez.',
  uploadFailed: 'Le fichier n’a pas été envoyé.',
  downloadFailed: 'Ce fichier n’a pas pu être téléchargé. Veuillez réessayer.',
  photoNotSaved: 'Votre photo n’a pas pu être enregistrée. Réessayez.',
  logoNotSaved: 'Le logo de l’entreprise n’a pas pu être enregistré. Réessayez.',
  storageUnconfirmed: 'Le stockage sécurisé des connexions n’a pas pu confirmer cette modification. Réessayez.',
  deviceFull: (max: number) => `Cet appareil contient déjà ${max} entreprises. Déconnectez-vous d’abord de l’une d’elles.`,
  signInGone: 'Cette entreprise n’est plus connectée sur cet appareil.',
  expired: 'Votre connexion a expiré. Votre travail non envoyé est enregistré sur cet appareil.',
  expiredNotRemoved:
    'Votre connexion expirée n’a pas pu être retirée du stockage sécurisé. Déverrouillez le trousseau de votre système et redémarrez Veltrin pour réessayer. Votre travail est conservé.',

  openingSavedWork: 'Ouverture de votre travail enregistré…',
  bootSignInFailed: 'La connexion n’a pas pu aboutir.',
  bootStorageFailed: 'Le stockage sécurisé n’a pas pu être ouvert.',
  bootPreserved: 'Votre travail enregistré a été conservé.',
  bootPleaseRetry: 'Veuillez réessayer.',
  backToSignIn: 'Retour à la connexion',

  unreachable: 'Nous ne parvenons pas à joindre Veltrin pour le moment. Vérifiez votre connexion.',
  emailUnavailable:
    'La connexion par e-mail n’est pas encore disponible sur ce serveur. Votre travail n’a pas été envoyé.',
  backToCompany: (company: string | null) => (company ? `Retour à ${company}` : 'Retour à votre entreprise'),
};
