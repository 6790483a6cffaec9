// Setting a subject's owners with a session, against a real HTTP server on
// loopback: the service decides, and the map is fetched again after its
// answer, so a conflict shows beside the owners someone else just set.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { after, before, it } from 'node:test';
import { Feedback } from '../../src/screens/frame/feedback.ts';
import { createOperations } from '../../src/screens/frame/operations.ts';
import { PageStore } from '../../src/state/store.ts';
import { Persistence, workspaceScope } from '../../src/state/index.ts';
import { area, company, freshCore, MemoryBackend } from './state-helpers.ts';

const posted: unknown[] = [];
let ownersStatus = 409;
// What the service holds by now: someone else made p_me an owner of a_1 beside p_bo.
const mapAnswer = { areas: [{ ...area('a_1', 'p_bo'), ownerIds: ['p_bo', 'p_me'] }, area('a_2', 'p_me')], people: company.people, settings: null };
const server = createServer((req, res) => {
  let body = '';
  req.on('data', (c: Buffer) => (body += c.toString()));
  req.on('end', () => {
    res.setHeader('content-type', 'application/json');
    if (req.url === '/areas/owner') {
      posted.push(JSON.parse(body));
      res.statusCode = ownersStatus;
      res.end(ownersStatus === 409 ? '{"error":"Someone changed the owners first."}' : '{"previousOwnerId":"p_bo","notified":true}');
    } else if (req.url === '/map') {
      res.end(JSON.stringify(mapAnswer));
    } else {
      res.statusCode = 404;
      res.end('{}');
    }
  });
});

before(async () => {
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  (globalThis as { localStorage?: unknown }).localStorage = { getItem: (k: string) => (k === 'veltrin.api' ? base : null) };
});

after(() => {
  server.close();
  delete (globalThis as { localStorage?: unknown }).localStorage;
});

it('a conflict fetches the map again and still refuses with the service words; a success fetches it too', async () => {
  const module = await freshCore();
  const store = new PageStore(module);
  store.set(company);
  const device = new Map<string, string>();
  const persistence = new Persistence(store, new MemoryBackend(), {
    events: new EventTarget(),
    deviceStorage: { getItem: (k) => device.get(k) ?? null, setItem: (k, v) => void device.set(k, v) },
    module,
  });
  const session = { token: 'tok', companyId: 'c_1', personId: 'p_me', expiresAt: '' };
  persistence.configureWorkspace(workspaceScope(localStorage.getItem('veltrin.api')!, session, false, module));
  const operations = createOperations({
    store, persistence, feedback: new Feedback(), account: () => 'c_1:p_me',
    openOwnership() {}, showMyPosts() {}, openOnboardingPreview() {},
  });
  const ownersOfA1 = () => store.area<{ ownerIds: string[] }>('a_1')!.ownerIds;

  await assert.rejects(operations.setSubjectOwners('a_1', ['p_me', 'p_me']), { message: 'Someone changed the owners first.', status: 409 });
  assert.deepEqual(posted[0], { areaId: 'a_1', ownerId: 'p_me', ownerIds: ['p_me'], expectedOwnerIds: ['p_bo'] });
  assert.deepEqual(ownersOfA1(), ['p_bo', 'p_me'], 'the subjects are the service’s again');

  ownersStatus = 200;
  mapAnswer.areas[0] = { ...area('a_1', 'p_me'), ownerIds: ['p_me'] };
  await operations.setSubjectOwners('a_1', ['p_me']);
  assert.deepEqual(posted[1], { areaId: 'a_1', ownerId: 'p_me', ownerIds: ['p_me'], expectedOwnerIds: ['p_bo', 'p_me'] });
  assert.deepEqual(ownersOfA1(), ['p_me']);
});
