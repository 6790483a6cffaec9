// Spanish words of the connection to the service.
import type { Groups } from '../shape.ts';

export const session: Groups['session'] = {
  requestFailed: 'No ha funcionado. No se ha perdido nada. Inténtalo de nuevo.',
  notAvailableHere: 'Esta acción no está disponible para este espacio de trabajo.',
  changeNotSaved: 'No se ha podido guardar este cambio. Inténtalo de nuevo.',
  uploadFailed: 'El archivo no se ha subido.',
  downloadFailed: 'No se ha podido descargar este archivo. Inténtalo de nuevo.',
  photoNotSaved: 'No se ha podido guardar tu foto. Inténtalo de nuevo.',
  logoNotSaved: 'No se ha podido guardar el logotipo de la empresa. Inténtalo de nuevo.',
  storageUnconfirmed: 'El almacenamiento seguro de inicios de sesión no ha podido confirmar este cambio. Inténtalo de nuevo.',
  deviceFull: (max: number) => `Este dispositivo ya tiene ${max} empresas. Cierra primero la sesión de una.`,
  signInGone: 'Esa empresa ya no tiene la sesión iniciada en este dispositivo.',
  expired: 'Tu sesión ha caducado. Tu trabajo sin enviar está guardado en este dispositivo.',
  expiredNotRemoved:
    'No se ha podido quitar tu sesión caducada del almacenamiento seguro. Desbloquea el llavero del sistema y reinicia Veltrin para volver a intentarlo. Tu trabajo se conserva.',

  openingSavedWork: 'Abriendo tu trabajo guardado…',
  bootSignInFailed: 'No se ha podido completar el inicio de sesión.',
  bootStorageFailed: 'No se ha podido abrir el almacenamiento seguro.',
  bootPreserved: 'Tu trabajo guardado se ha conservado.',
  bootPleaseRetry: 'Inténtalo de nuevo.',
  backToSignIn: 'Volver al inicio de sesión',

  unreachable: 'Ahora mismo no podemos conectar con Veltrin. Comprueba tu conexión.',
  emailUnavailable:
    'El inicio de sesión por correo aún no está disponible en este servidor. Tu trabajo no se ha enviado.',
  backToCompany: (company: string | null) => (company ? `Volver a ${company}` : 'Volver a tu empresa'),
};
