// The type check of the page. Among everything else it holds every language's
// table to the English shape: a translation that misses or adds an entry, or
// a screen group that repeats a core deck section, fails here.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { it } from 'node:test';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

it('type-checks the page, its tables and its tests', () => {
  const tsc = join(web, 'node_modules', 'typescript', 'bin', 'tsc');
  const result = spawnSync(process.execPath, [tsc, '--noEmit', '-p', web], { cwd: web, encoding: 'utf8' });
  assert.equal(result.status, 0, `${result.stdout}${result.stderr}`);
});
