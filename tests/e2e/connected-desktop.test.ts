// The connected mode in the desktop app, under Xvfb with a real Secret
// Service: the run script's sign-in puts the seeded person's session in the
// session vault, the app opens the company from the service, still does after
// a restart, and a session ended on the service ends on screen with its
// sentence and leaves the vault.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { repositoryRoot, startService } from './harness.ts';
import { expiredSentence, revoke, seedCompany, seedFile } from './connected-fixture.ts';
import { run, Session, Shell, waitFor } from '../../shell/app/tests/app/harness.ts';

const signInScript = join(repositoryRoot, 'scripts', 'sign-in-seeded.sh');

function shownText(shell: Shell, selector: string): Promise<string | null> {
  return shell.eval(`return document.querySelector(${JSON.stringify(selector)})?.textContent ?? null`);
}

test('the desktop app opens the seeded company from the vault, across a restart, until the service ends the session', async (t) => {
  const company = await seedCompany();
  t.after(() => company.remove());
  // The desktop page may reach only the loopback service on its default port.
  const service = await startService({ port: 8080, db: company.dbPath });
  t.after(() => service.stop());
  const session = await Session.start();
  t.after(() => session.stop());
  const env = { ...session.env, VELTRIN_SERVICE_URL: service.url };

  const signedIn = await run(signInScript, [service.url, company.tokensPath, seedFile], env);
  assert.equal(signedIn.code, 0, signedIn.stderr);
  const account = `session:${createHash('sha256').update(service.url).digest('hex')}`;
  const stored = await run('secret-tool', ['lookup', 'service', 'com.veltrin.secure-storage.v1', 'account', account], env);
  const token = company.firstToken;
  assert.equal(JSON.parse(stored.stdout).token, token);

  const opensCompany = async () => {
    const shell = Shell.launch(env);
    await shell.started();
    const name = await waitFor('the company name', async () => (await shownText(shell, '[data-testid="company-name"]')) ?? undefined);
    assert.equal(name, company.seed.name);
    return shell;
  };
  await (await opensCompany()).stop();
  const again = await opensCompany();
  await again.stop();

  await revoke(service.url, token);
  const ended = Shell.launch(env);
  await ended.bridgeReady();
  await waitFor('the ended sentence', async () => (await shownText(ended, '.sign-in [role="alert"]')) === expiredSentence, 30_000);
  await ended.stop();
  const after = await run('secret-tool', ['lookup', 'service', 'com.veltrin.secure-storage.v1', 'account', account], env);
  assert.equal(after.stdout.trim(), '', 'the ended session left the vault');
});

test('an unreadable saved session fails the boot with its alert, and Try again opens the company once it is mended', async (t) => {
  const company = await seedCompany();
  t.after(() => company.remove());
  const service = await startService({ port: 8080, db: company.dbPath });
  t.after(() => service.stop());
  const session = await Session.start();
  t.after(() => session.stop());
  const env = { ...session.env, VELTRIN_SERVICE_URL: service.url };
  const account = `session:${createHash('sha256').update(service.url).digest('hex')}`;
  const storeInVault = async (value: string) => {
    const child = spawn('secret-tool', ['store', '--label=Veltrin session', 'service', 'com.veltrin.secure-storage.v1', 'account', account],
      { env, stdio: ['pipe', 'ignore', 'pipe'] });
    child.stdin!.end(value);
    assert.equal(await new Promise((done) => child.on('exit', done)), 0);
  };

  await storeInVault('{"token":"only a token"}');
  const shell = Shell.launch(env);
  t.after(() => shell.stop());
  await shell.bridgeReady();
  const alert = await waitFor('the boot alert', async () => (await shownText(shell, '[data-screen="boot_error"] [role="alert"]')) ?? undefined);
  assert.equal(alert, 'Secure storage could not be opened.Your saved work has been preserved.Secure saved data is unreadable. Your data has been preserved.Try again');

  // Mended (as the run script's sign-in would), Try again runs the boot again without a restart.
  const signedIn = await run(signInScript, [service.url, company.tokensPath, seedFile], env);
  assert.equal(signedIn.code, 0, signedIn.stderr);
  await shell.eval(`document.querySelector('[data-screen="boot_error"] button').click(); return null;`);
  const name = await waitFor('the company name', async () => (await shownText(shell, '[data-testid="company-name"]')) ?? undefined);
  assert.equal(name, company.seed.name);
});
