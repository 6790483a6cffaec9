// The page's file facility: exports land in Downloads/Veltrin; nothing outside
// the granted folders is reachable, not even through a symbolic link.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { Session, Shell } from './harness.ts';

let session: Session;
let shell: Shell;
before(async () => {
  session = await Session.start();
  shell = Shell.launch(session.env);
  await shell.started();
});
after(async () => {
  await shell.stop();
  session.stop();
});

test('an export is written under Downloads/Veltrin and read back', async () => {
  const downloads = (await shell.call('path:download_dir', {})).ok as string;
  const folder = `${downloads}/Veltrin`;
  const file = `${folder}/export_01-veltrin-company.json`;
  assert.deepEqual(await shell.call('fs:mkdir', { path: folder, recursive: true }), { ok: null });
  assert.deepEqual(await shell.call('fs:write_text_file', { path: file, contents: '{\n  "name": "Ünïcode"\n}' }), { ok: null });
  assert.equal(readFileSync(file, 'utf8'), '{\n  "name": "Ünïcode"\n}');
  assert.deepEqual(await shell.call('fs:read_text_file', { path: file }), { ok: '{\n  "name": "Ünïcode"\n}' });
  assert.match((await shell.call('fs:write_text_file', { path: file, contents: 'x', createNew: true })).error ?? '',
    /^Could not write .*exists/);
  assert.deepEqual(await shell.call('fs:write_file', { path: `${folder}/b.bin`, data: Buffer.from([0, 255, 7]).toString('base64') }), { ok: null });
  assert.deepEqual(await shell.call('fs:read_file', { path: `${folder}/b.bin` }), { ok: 'AP8H' });
  const listed = (await shell.call('fs:read_dir', { path: folder })).ok as { name: string }[];
  assert.deepEqual(listed.map((entry) => entry.name).sort(), ['b.bin', 'export_01-veltrin-company.json']);

  const data = (await shell.call('path:app_data_dir', {})).ok as string;
  assert.deepEqual(await shell.call('fs:mkdir', { path: `${data}/exports`, recursive: true }), { ok: null });
  assert.deepEqual(await shell.call('fs:exists', { path: `${data}/exports` }), { ok: true });
});

test('paths outside the granted folders are refused, also through a link', async () => {
  const downloads = (await shell.call('path:download_dir', {})).ok as string;
  const outside = join(session.home, 'outside');
  mkdirSync(outside, { recursive: true });
  writeFileSync(join(outside, 'secret.txt'), 'secret');
  mkdirSync(`${downloads}/Veltrin`, { recursive: true });
  symlinkSync(outside, `${downloads}/Veltrin/escape`);

  for (const path of ['/etc/passwd', `${downloads}/other.txt`, `${downloads}/Veltrin/../other.txt`,
                      `${downloads}/Veltrin/escape/secret.txt`, 'relative.txt'])
    assert.deepEqual(await shell.call('fs:read_text_file', { path }),
      { error: `The path ${path} is outside the folders Veltrin may use.` }, path);
  assert.match((await shell.call('fs:write_text_file', { path: `${downloads}/Veltrin/escape/new.txt`, contents: 'x' })).error ?? '',
    /outside the folders/);
  assert.match((await shell.call('fs:rename', { from: `${downloads}/Veltrin/x`, to: '/tmp/x' })).error ?? '', /outside the folders/);
});
