// Builds the page into build/web/: index.html, assets/app.js, assets/app.css,
// core.wasm (from the wasm preset's build). Usage: node build.mjs [--dev]
import { build } from 'esbuild';
import { cpSync, existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
// VELTRIN_WEB_OUT and VELTRIN_WASM_BUILD let a developer build beside the
// default tree (for example build/dev-words/web).
const out = process.env.VELTRIN_WEB_OUT ? resolve(process.env.VELTRIN_WEB_OUT) : join(root, 'build', 'web');
const dev = process.argv.includes('--dev');

// Chunk names carry a content hash: clear the old ones so that only this
// build's language pieces are embedded and served.
rmSync(join(out, 'assets', 'chunks'), { recursive: true, force: true });
mkdirSync(join(out, 'assets'), { recursive: true });
for (const name of readdirSync(join(here, 'public'))) cpSync(join(here, 'public', name), join(out, name), { recursive: true });

const wasm = join(process.env.VELTRIN_WASM_BUILD ? resolve(process.env.VELTRIN_WASM_BUILD) : join(root, 'build', 'wasm'), 'core', 'core.wasm');
if (!existsSync(wasm)) {
  console.error(`build.mjs: ${wasm} is missing; build the wasm preset first.`);
  process.exit(1);
}
cpSync(wasm, join(out, 'core.wasm'));

await build({
  entryPoints: { app: join(here, 'src', 'main.tsx'), 'app-style': join(here, 'src', 'app.css') },
  outdir: join(out, 'assets'),
  entryNames: '[name]',
  chunkNames: 'chunks/[name]-[hash]',
  bundle: true,
  splitting: true,
  format: 'esm',
  target: ['es2022', 'safari16'],
  jsx: 'automatic',
  jsxImportSource: 'preact',
  minify: !dev,
  sourcemap: dev ? 'inline' : false,
  legalComments: 'none',
  logLevel: 'warning',
});
// The stylesheet entry is emitted as app-style.css; the page links app.css.
cpSync(join(out, 'assets', 'app-style.css'), join(out, 'assets', 'app.css'));
