// Boot, in this order: take bearer material out of the address before any
// request or rendering (the imports below only define things); load the core
// and the device language; then the application restores the session, chooses
// the workspace scope of its account and renders the frame, keyed by the
// language so that a change of language rebuilds every view.
import { render } from 'preact';
import { App } from './app.tsx';
import { readyLanguage } from './copy/index.ts';
import { instantiateCore, useCore } from './core/index.ts';
import { bearerCaptured, stripBearerMaterial } from './screens/frame/address.ts';

stripBearerMaterial();

async function boot(): Promise<void> {
  const root = document.getElementById('app')!;
  const [module] = await Promise.all([
    // From the app's root: the page may be opened at a nested address.
    instantiateCore(fetch(new URL('/core.wasm', document.baseURI))),
    readyLanguage(),
  ]);
  useCore(module);
  render(<App signInReturn={bearerCaptured()} />, root);
}

void boot();
