// Boot: load the core and the device language's words, render the first
// screen, and signal `ready` once it has painted.
import { render } from 'preact';
import { instantiateCore, useCore } from './core/index.ts';
import { signalReady } from './platform/index.ts';
import { App } from './app.tsx';
import { readyLanguage, useLanguage } from './copy/index.ts';

/** Keyed by the language, so a change rebuilds every view in the new words. */
function Root() {
  return <App key={useLanguage()} />;
}

async function boot(): Promise<void> {
  const root = document.getElementById('app')!;
  const [module] = await Promise.all([
    instantiateCore(fetch(new URL('core.wasm', document.baseURI))),
    readyLanguage(),
  ]);
  useCore(module);
  render(<Root />, root);
  // Two frames: the first schedules the paint of the rendered tree, the
  // second runs after it reached the screen.
  requestAnimationFrame(() => requestAnimationFrame(() => signalReady()));
}

void boot();
