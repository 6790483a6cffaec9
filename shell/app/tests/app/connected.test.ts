// The page's origin and the security policy in connected mode: a fetch to the
// loopback service on port 8080 goes out with the origin veltrin-app://app and
// (or localhost:8080) is read under CORS; any other port is refused by the policy.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { Session, Shell } from './harness.ts';

let session: Session;
before(async () => (session = await Session.start()));
after(() => session.stop());

test('the page fetches from the loopback service on port 8080 with its own origin, and nowhere else', async () => {
  const origins: string[] = [];
  const probe = `/shell-test-${process.pid}`;
  const server = createServer((request, response) => {
    // Only this test's own requests count; anything else on the port is not ours.
    if (request.url === probe) origins.push(String(request.headers.origin));
    response.writeHead(200, { 'access-control-allow-origin': 'veltrin-app://app', 'content-type': 'application/json' });
    response.end('{"answer":"from the service"}');
  });
  await new Promise<void>((resolve) => server.listen(8080, '127.0.0.1', resolve));
  const shell = Shell.launch({ ...session.env, VELTRIN_SERVICE_URL: 'http://127.0.0.1:8080' });
  try {
    await shell.started();
    const fetchFrom = (address: string) =>
      shell.eval(`try { return await (await fetch(${JSON.stringify(address)})).json(); } catch (error) { return 'refused'; }`);
    assert.deepEqual(await fetchFrom(`http://127.0.0.1:8080${probe}`), { answer: 'from the service' });
    assert.equal(await fetchFrom(`http://127.0.0.1:8081${probe}`), 'refused');
    assert.deepEqual(await fetchFrom(`http://localhost:8080${probe}`), { answer: 'from the service' });
    assert.equal(await fetchFrom(`http://[::1]:8081${probe}`), 'refused');
    assert.deepEqual(origins, ['veltrin-app://app', 'veltrin-app://app']);
  } finally {
    await shell.stop();
    server.close();
  }
});
