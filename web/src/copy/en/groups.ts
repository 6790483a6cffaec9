// English screen groups, one section each. A group with many words lives in
// a file of its own.
import { setup } from './setup.ts';
import { shell } from './shell.ts';
import { session } from './session.ts';
import { itemSubjects } from './item-subjects.ts';

export const groups = {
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
    // Shown next to a website link the desktop shell could not open.
    linkOpenFailed: 'Could not open the browser. Copy the link to open it.',
  },
  misc: {},
  misc2: {},
  core: {},
};
