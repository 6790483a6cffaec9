// Spanish (Spain) core deck. Informal "tú", no exclamation marks, en dash.
import type { Deck } from '../shape.ts';

export const deck: Deck = {
  box: {
    placeholder: '¿Qué necesitas?',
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
    title: 'Cómo funciona Veltrin',
    keyboard: 'Atajos de teclado',
    yourQueue: 'Tu cola',
    elsewhere: 'En cualquier otro sitio',
    writeAnywhere: 'Escribir algo, desde cualquier sitio',
    closeOpen: 'Cerrar lo que esté abierto',
    whoOwnsWhat: 'Quién es responsable de qué',
    settings: 'Ajustes',
    thisList: 'Esta lista',
    discuss: 'Debatir',
    write: 'Escribir',
    decide: 'Decidir',
    tryIt: 'Probar',
    goodToKnow: 'Conviene saber',
    showIntroAgain: 'Ver la introducción de nuevo',
    askQuestion: 'Hacer una pregunta',
  },
  update: {
    ready: 'Hay una actualización lista. Al instalarla, Veltrin puede cerrarse. ',
    install: 'Instalar actualización',
    preparing: 'Preparando la actualización…',
    installed: 'Actualización instalada. ',
    restart: 'Reiniciar Veltrin ahora',
    installing: 'Instalando la actualización. Mantén Veltrin abierto.',
  },
  detail: {},
  action: {},
  sent: {},
  people: {},
  err: {
    membersOnly: 'Solo los miembros de la empresa pueden gestionar la empresa.',
    privacyCleanupPending:
      'La limpieza de privacidad debe terminar antes de cambiar de espacio de trabajo. Vuelve a intentarlo en un momento.',
    grantAccessFirst:
      'Da acceso a este tema a los colaboradores externos antes de hacerlos responsables.',
    ownersOnly: 'Solo un responsable actual de este tema puede cambiar sus responsables.',
    lastOwnerOfPrivate:
      'Este tema tiene trabajo privado que solo ven sus responsables. Añade otro responsable antes de quitar el último.',
    companyRefreshFailed:
      'No se pudieron actualizar los ajustes de la empresa. Los cambios necesitan conexión.',
    loadFailed: 'No se pudo leer el trabajo guardado. Se ha conservado.',
    signOutFailed: 'No se pudo guardar el cierre de sesión. Inténtalo de nuevo.',
    introSaveFailed:
      'No se pudo guardar tu preferencia sobre la introducción. Inténtalo de nuevo; tu foto y tu configuración siguen aquí.',
    wokenNotSaved:
      'La publicación que ha vuelto aún no está guardada. Mantén Veltrin abierto mientras lo vuelve a intentar.',
  },
  map: {},
  lang: {
    label: 'Idioma',
    note: 'El idioma en el que Veltrin te habla en este dispositivo. Los correos y las notificaciones del teléfono lo siguen. Cada compañero elige el suyo.',
    loadFailed: 'No se pudo cargar este idioma. Comprueba la conexión e inténtalo de nuevo.',
  },
};
