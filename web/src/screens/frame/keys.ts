// Key caps as the help sheet writes them; key names are not words, so they
// do not go through the words table. ⌘ is written "Ctrl+" off the Mac.
export interface KeyCaps {
  box: string;
  escape: string;
  ownership: string;
  settings: string;
  help: string;
  search: string;
  queue: { move: string; open: string; done: string; reply: string; notMine: string; snooze: string; undo: string };
}

export function keyCaps(mac: boolean, chord: string): KeyCaps {
  const command = mac ? '⌘' : 'Ctrl+';
  return {
    box: chord,
    escape: 'Esc',
    ownership: 'M',
    settings: `${command},`,
    help: '?',
    search: `${command}K`,
    queue: { move: 'J / K', open: 'Enter', done: 'D', reply: 'R', notMine: 'N', snooze: 'S', undo: `${command}Z` },
  };
}

export function isMac(): boolean {
  return typeof navigator !== 'undefined' && /mac/i.test(navigator.platform || navigator.userAgent);
}
