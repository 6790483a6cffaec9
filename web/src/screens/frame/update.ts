// Whether an update is being installed. While it is, a full-window status
// takes focus, the rest of the window is inert and every key press is
// swallowed, so nothing can change under the installer.
import { useEffect, useState } from 'preact/hooks';

let installing = false;
const listeners = new Set<(on: boolean) => void>();

function swallow(event: KeyboardEvent): void {
  event.preventDefault();
  event.stopImmediatePropagation();
}

/** Called by the updater when installing starts and when it ends. */
export function setUpdateInstalling(on: boolean): void {
  if (installing === on) return;
  installing = on;
  if (typeof window !== 'undefined') {
    if (on) window.addEventListener('keydown', swallow, true);
    else window.removeEventListener('keydown', swallow, true);
  }
  for (const listener of [...listeners]) listener(on);
}

export function useUpdateInstalling(): boolean {
  const [on, setOn] = useState(installing);
  useEffect(() => {
    setOn(installing);
    listeners.add(setOn);
    return () => {
      listeners.delete(setOn);
    };
  }, []);
  return on;
}
