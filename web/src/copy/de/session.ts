// German words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Das hat nicht geklappt. Es ging nichts verloren. Versuch es noch einmal.',
  notAvailableHere: 'Diese Aktion ist in diesem Arbeitsbereich nicht verfügbar.',
  changeNotSaved: 'Diese Änderung konnte nicht gespeichert werden. Versuch es noch einmal.',
  uploadFailed: 'Die Datei wurde nicht hochgeladen.',
  downloadFailed: 'Die Datei konnte nicht heruntergeladen werden. Bitte versuch es noch einmal.',
  photoNotSaved: 'Dein Foto konnte nicht gespeichert werden. Versuch es noch einmal.',
  logoNotSaved: 'Das Firmenlogo konnte nicht gespeichert werden. Versuch es noch einmal.',
  storageUnconfirmed: 'Der sichere Anmeldespeicher konnte diese Änderung nicht bestätigen. Versuch es noch einmal.',
  deviceFull: (max: number) => `Dieses Gerät hält schon ${max} Firmen. Melde dich zuerst bei einer ab.`,
  signInGone: 'Diese Firma ist auf diesem Gerät nicht mehr angemeldet.',
  expired: 'Deine Anmeldung ist abgelaufen. Deine nicht gesendete Arbeit ist auf diesem Gerät gespeichert.',
  expiredNotRemoved:
    'Deine abgelaufene Anmeldung konnte nicht aus dem sicheren Speicher entfernt werden. Entsperre den Schlüsselbund deines Systems und starte Veltrin neu, um es erneut zu versuchen. Deine Arbeit bleibt erhalten.',

  openingSavedWork: 'Deine gespeicherte Arbeit wird geöffnet…',
  bootSignInFailed: 'Die Anmeldung konnte nicht abgeschlossen werden.',
  bootStorageFailed: 'Der sichere Speicher konnte nicht geöffnet werden.',
  bootPreserved: 'Deine gespeicherte Arbeit bleibt erhalten.',
  bootPleaseRetry: 'Bitte versuch es noch einmal.',
  backToSignIn: 'Zurück zur Anmeldung',

  unreachable: 'Wir erreichen Veltrin gerade nicht. Prüfe deine Verbindung.',
  emailUnavailable: 'Die Anmeldung per E-Mail ist auf diesem Server noch nicht verfügbar. Deine Arbeit wurde nicht gesendet.',
  backToCompany: (company: string | null) => (company ? `Zurück zu ${company}` : 'Zurück zu deiner Firma'),
};
