// Italian words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'Non ha funzionato. Non è andato perso nulla. Riprova.',
  notAvailableHere: 'Questa azione non è disponibile per questo spazio di lavoro.',
  changeNotSaved: 'Non è stato possibile salvare questa modifica. Riprova.',
  uploadFailed: 'Il file non è stato caricato.',
  downloadFailed: 'Non è stato possibile scaricare questo file. Riprova.',
  photoNotSaved: 'Non è stato possibile salvare la tua foto. Riprova.',
  logoNotSaved: 'Non è stato possibile salvare il logo dell’azienda. Riprova.',
  storageUnconfirmed: 'L’archivio sicuro degli accessi non ha potuto confermare questa modifica. Riprova.',
  deviceFull: (max: number) => `Questo dispositivo contiene già ${max} aziende. Esci prima da una di esse.`,
  signInGone: 'Questa azienda non è più collegata su questo dispositivo.',
  expired: 'Il tuo accesso è scaduto. Il lavoro non inviato è salvato su questo dispositivo.',
  expiredNotRemoved:
    'Non è stato possibile rimuovere l’accesso scaduto dall’archivio sicuro. Sblocca il portachiavi del sistema e riavvia Veltrin per riprovare. Il tuo lavoro è conservato.',

  openingSavedWork: 'Apertura del lavoro salvato…',
  bootSignInFailed: 'Non è stato possibile completare l’accesso.',
  bootStorageFailed: 'Non è stato possibile aprire l’archivio sicuro.',
  bootPreserved: 'Il tuo lavoro salvato è stato conservato.',
  bootPleaseRetry: 'Riprova.',
  backToSignIn: 'Torna all’accesso',

  unreachable: 'Al momento non riusciamo a raggiungere Veltrin. Controlla la connessione.',
  emailUnavailable: 'L’accesso via e-mail non è ancora disponibile su questo server. Il tuo lavoro non è stato inviato.',
  backToCompany: (company: string | null) => (company ? `Torna a ${company}` : 'Torna alla tua azienda'),
};
