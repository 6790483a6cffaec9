// The typed facade over the core. Each area adds its wrappers in its own file
// under src/core/ and re-exports them here.
import type { CoreModule } from './module.ts';

export { instantiateCore } from './module.ts';
export type { CoreAnswer, CoreModule } from './module.ts';

/** A failure answered by the core, carrying its one sentence. */
export class CoreError extends Error {
  constructor(message: string, readonly method: string) {
    super(message);
    this.name = 'CoreError';
  }
}

let current: CoreModule | null = null;

/** Installs the page's one core instance (set once at boot). */
export function useCore(module: CoreModule): void {
  current = module;
}

export function core(): CoreModule {
  if (!current) throw new Error('The core is not loaded yet.');
  return current;
}

/** Calls a method and unwraps its answer; a refusal becomes a CoreError. */
export function invoke<T>(method: string, arg: unknown, module: CoreModule = core()): T {
  const answer = module.call<T>(method, arg);
  if ('error' in answer) throw new CoreError(answer.error.message, method);
  return answer.ok;
}

/** A client-made identifier with `prefix` (time-sortable, Crockford base 32). */
export function id(prefix: string, now: number = Date.now(), module?: CoreModule): string {
  return invoke<string>('id', { prefix, now }, module);
}

export interface TimeProbe { zone: string; at: string; offsetMs: number; localDate: string }

export function timeProbe(zone: string, at: string, module?: CoreModule): TimeProbe {
  return invoke<TimeProbe>('timeProbe', { zone, at }, module);
}

export * from './time.ts';
export * from './domain.ts';
export * from './queue.ts';
export * from './routing.ts';
export * from './links.ts';
export * from './session.ts';
