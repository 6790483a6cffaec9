// Polish screen groups, one section each.
import type { Groups } from '../shape.ts';
import { setup } from './setup.ts';
import { shell } from './shell.ts';
import { session } from './session.ts';
import { itemSubjects } from './item-subjects.ts';

export const groups: Groups = {
  slackDiscover: {},
  talks: {},
  suggestion: {},
  placement: {},
  split: {},
  outlookAssistance: {},
  education: {},
  connectionsExperience: {},
  askAi: {},
  settings: {},
  setup,
  shell,
  session,
  itemSubjects,
  subjects: {},
  subjectMap: {},
  agents: {},
  items: {
    linkOpenFailed: 'Nie udało się otworzyć przeglądarki. Skopiuj link, aby go otworzyć.',
  },
  misc: {},
  misc2: {},
  core: {},
};
