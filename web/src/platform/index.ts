// The page-side shell boundary. Each facility has a fallback for a plain
// browser, so screens never ask where they run.
import { emit } from './bridge.ts';

export { inShell, invoke, listen, emit } from './bridge.ts';

/** Tells the shell the first meaningful paint happened (the cold-start line). */
export function signalReady(): void {
  emit('ready');
}
