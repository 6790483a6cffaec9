// Spanish words of the application frame.
import type { Groups } from '../shape.ts';

export const shell: Groups['shell'] = {
  productName: 'Veltrin',
  boxChord: (mac) => (mac ? '⌘⇧Espacio' : 'Ctrl+Mayús+Espacio'),
  commandKey: (mac) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Espacio de trabajo',
  navQueue: 'Mi cola',
  navTalks: 'Conversaciones',
  navBrainstorm: 'Lluvia de ideas',
  navSubjects: 'Temas',
  navProgress: 'Progreso',
  navPeople: 'Personas',
  navArchive: 'Archivo',
  navConnections: 'Conexiones',
  queueBadge: (open, withNewReply) => {
    const openText = `${open} ${open === 1 ? 'abierto' : 'abiertos'}`;
    return withNewReply > 0 ? `${openText}, ${withNewReply} con una respuesta nueva` : openText;
  },

  goToQueue: 'Ir a tu cola',
  writeSomething: '+ Escribir algo',
  settings: 'Ajustes',
  searchLabel: 'Buscar cualquier cosa',
  searchPlaceholder: 'Buscar cualquier cosa…',
  searchStatus: 'Busca en todo lo que puedes leer',
  searchUpdating: 'Actualizando resultados…',
  searchNoResults: (query) => `No hay resultados para «${query}».`,
  searchShowAll: 'Mostrar todos los resultados',
  searchResultsHeading: (query) => `Resultados para «${query}»`,
  searchSummary: (results) =>
    `Buscando en todo lo que puedes leer · ${results} ${results === 1 ? 'resultado' : 'resultados'}`,
  searchPosts: 'Publicaciones',
  searchSubjects: 'Temas',
  searchPeople: 'Personas',
  searchOnlyAccessible: 'Solo se muestran las responsabilidades a las que tienes acceso.',
  restoreHidden: 'Restaurar el hilo oculto',

  backToQueue: 'Volver a la cola',
  backToWaiting: 'Volver a En espera',
  backToSearch: 'Volver a la búsqueda',
  backTo: (destination) => `Volver a ${destination}`,

  attentionHeading: 'Acciones que requieren atención',
  tryAgain: 'Reintentar',
  reviewItem: 'Revisar elemento',

  openingHeading: 'Abriendo tu empresa',
  openingOffline:
    'Conéctate para abrir esta empresa por primera vez. Tu trabajo guardado se queda en este dispositivo.',
  openingLoading: 'Cargando tu empresa y sus temas…',
  tryConnectionAgain: 'Reintentar la conexión',
  signOutHere: 'Cerrar sesión en este dispositivo',

  introHeading: 'Te presentamos Veltrin',
  introAccess: 'Tu acceso',
  introResponsibilities: 'Tus responsabilidades',
  introAboutYou: 'Sobre ti',
  introName: 'Tu nombre – así te verán tus compañeros',
  introSavedLater: 'Se guarda cuando continúas. Puedes cambiar ambos más tarde en Ajustes.',
  introStart: 'Empezar a usar Veltrin',
  introSaving: 'Guardando la introducción…',

  dismiss: 'Cerrar',
  dismissConfirmation: 'Cerrar la confirmación',
  subjectsMembersOnly: 'Los temas los gestionan los miembros de la empresa.',
  itemLinkChecking: 'Conectando para comprobar el acceso a la publicación enlazada…',
  itemLinkUnavailable:
    'Esta publicación no está disponible para esta cuenta. Puede que se haya eliminado o que tu acceso haya cambiado.',
  reviewLinkUnavailable:
    'Este enlace de revisión no está disponible para esta cuenta. Inicia sesión en su empresa para abrirlo.',
  storageRecovered:
    'El trabajo guardado se ha recuperado de la copia de seguridad cifrada. Revisa tus cambios más recientes.',
  storageError:
    'Este dispositivo no ha podido guardar tus cambios. Mantén Veltrin abierto mientras lo vuelve a intentar.',
  legacyQuarantined:
    'Se ha guardado aparte una copia de seguridad antigua del espacio de trabajo porque no se puede verificar su conexión con la empresa. No se ha subido. Contacta con soporte para recuperarla.',
  accountWorkspaceKept:
    'Se guarda aparte un espacio de trabajo antiguo de una cuenta para poder recuperarlo. No se puede abrir como espacio de trabajo local.',
  aiPausedDay:
    'La asignación con IA está en pausa hasta mañana: se ha alcanzado el límite de hoy. Mientras tanto, las solicitudes se asignan de la forma básica; no se pierde nada.',
  aiPausedMonth:
    'La asignación con IA ha alcanzado el límite de este mes. Las solicitudes se asignan de la forma básica hasta el mes que viene; no se pierde nada.',

  activeNow: 'Activo ahora',
  away: 'Ausente',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Lo que necesita tu atención.',
  queueEmpty: 'Nada te espera.',
  nextDelivery: (time: string) => `Próxima entrega a las ${time}.`,
  waitingHeading: 'En espera',
  waitingLead: 'Sigue el trabajo que enviaste.',
  waitingEmpty: 'Nada de lo que enviaste está abierto.',
  archiveLead: 'Trabajo terminado que puedes leer · últimos 30 días.',
};
