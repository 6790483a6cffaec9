// Boot: load the core, render the first screen, and signal `ready` once it
// has painted.
import { render } from 'preact';
import { instantiateCore, useCore } from './core/index.ts';
import { signalReady } from './platform/index.ts';
import { App } from './app.tsx';

async function boot(): Promise<void> {
  const root = document.getElementById('app')!;
  const module = await instantiateCore(fetch(new URL('core.wasm', document.baseURI)));
  useCore(module);
  render(<App />, root);
  // Two frames: the first schedules the paint of the rendered tree, the
  // second runs after it reached the screen.
  requestAnimationFrame(() => requestAnimationFrame(() => signalReady()));
}

void boot();
