// Runs every fixture under core/tests/fixtures through the native core (the
// veltrin-core-cli tool) and through core.wasm under Node with the page's
// host, and requires identical answers. Lines marked "compare":"id" carry
// fresh random bytes, so only their shape and time part must agree.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { instantiateCore } from '../../src/core/module.ts';

const root = resolve(import.meta.dirname, '..', '..', '..');
const fixtures = join(root, 'core', 'tests', 'fixtures');
// VELTRIN_NATIVE_BUILD / VELTRIN_WASM_BUILD point at another build tree.
const nativeBuild = process.env.VELTRIN_NATIVE_BUILD ?? join(root, 'build', 'native');
const wasmBuild = process.env.VELTRIN_WASM_BUILD ?? join(root, 'build', 'wasm');
const cli = join(nativeBuild, 'core', 'veltrin-core-cli');
const wasm = readFileSync(join(wasmBuild, 'core', 'core.wasm'));

interface Line { method: string; arg: unknown; compare?: 'exact' | 'id' }

function sameId(a: string, b: string): boolean {
  const shape = /^[a-z]+_[0-9A-HJKMNP-TV-Z]{26}$/;
  return shape.test(a) && shape.test(b) && a.slice(0, a.indexOf('_') + 11) === b.slice(0, b.indexOf('_') + 11);
}

for (const file of readdirSync(fixtures).filter((f) => f.endsWith('.jsonl')).sort()) {
  test(`native and wasm agree on ${file}`, async () => {
    // A fresh instance per file, as the native tool is one fresh process per
    // file: stateful methods must start from the same state on both sides.
    const core = await instantiateCore(wasm);
    const text = readFileSync(join(fixtures, file), 'utf8');
    const lines: Line[] = text.split('\n').filter((l) => l.trim() !== '').map((l) => JSON.parse(l));
    const native = execFileSync(cli, { input: lines.map((l) => JSON.stringify(l)).join('\n') + '\n', maxBuffer: 1 << 28 })
      .toString('utf8').split('\n').filter((l) => l !== '');
    assert.equal(native.length, lines.length);
    lines.forEach((line, i) => {
      const fromWasm = core.call(line.method, line.arg);
      const fromNative = JSON.parse(native[i]!);
      const where = `${file}:${i + 1} ${line.method} ${JSON.stringify(line.arg)}`;
      if (line.compare === 'id') {
        assert.ok('ok' in fromWasm && 'ok' in fromNative, where);
        assert.ok(sameId(String((fromWasm as { ok: string }).ok), String(fromNative.ok)), where);
      } else {
        assert.deepEqual(fromWasm, fromNative, where);
      }
    });
  });
}
