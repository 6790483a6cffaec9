// The page's side of the shell bridge. Inside the desktop shell the page talks
// to the native process through WebKit's message handler "veltrin"; the shell
// answers by calling window.__veltrinShell. Outside the shell (a plain
// browser) there is no bridge and callers take their fallbacks.
//
//   page → shell  {"kind":"invoke","id":n,"command":"…","args":{…}}
//                 {"kind":"emit","event":"…","payload":…}
//   shell → page  __veltrinShell.resolve(id, value) / .reject(id, sentence)
//                 __veltrinShell.event(name, payload)

interface MessageHandler { postMessage(message: string): void }

interface ShellReceiver {
  resolve(id: number, value: unknown): void;
  reject(id: number, sentence: string): void;
  event(name: string, payload: unknown): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
    __veltrinShell?: ShellReceiver;
  }
}

type Listener = (payload: unknown) => void;

const pending = new Map<number, { resolve(v: unknown): void; reject(e: Error): void }>();
const listeners = new Map<string, Set<Listener>>();
let nextId = 1;

function handler(): MessageHandler | undefined {
  return typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.veltrin;
}

/** True when the page runs inside the desktop shell. */
export function inShell(): boolean {
  return handler() !== undefined;
}

function installReceiver(): void {
  if (typeof window === 'undefined' || window.__veltrinShell) return;
  window.__veltrinShell = {
    resolve(id, value) {
      pending.get(id)?.resolve(value);
      pending.delete(id);
    },
    reject(id, sentence) {
      pending.get(id)?.reject(new Error(sentence));
      pending.delete(id);
    },
    event(name, payload) {
      for (const listener of listeners.get(name) ?? []) listener(payload);
    },
  };
}

// Inside the shell the receiver is there from the start, so an event that
// arrives before any listener is registered is dropped quietly, not lost in
// a missing object.
if (inShell()) installReceiver();

/** Runs a shell command; resolves with its JSON answer or rejects with its one sentence. */
export function invoke<T = unknown>(command: string, args: Record<string, string> = {}): Promise<T> {
  const h = handler();
  if (!h) return Promise.reject(new Error('The desktop shell is not available.'));
  installReceiver();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
    h.postMessage(JSON.stringify({ kind: 'invoke', id, command, args }));
  });
}

/** Sends an event to the shell; does nothing outside it. */
export function emit(event: string, payload: unknown = null): void {
  handler()?.postMessage(JSON.stringify({ kind: 'emit', event, payload }));
}

/** Listens for a shell event; the returned function stops listening. */
export function listen(event: string, listener: Listener): () => void {
  installReceiver();
  let set = listeners.get(event);
  if (!set) listeners.set(event, (set = new Set()));
  set.add(listener);
  return () => set!.delete(listener);
}
