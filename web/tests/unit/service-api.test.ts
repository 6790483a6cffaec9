// The transport against a real HTTP server on loopback: what each request
// carries, what each status becomes, and the file transports.
import assert from 'node:assert/strict';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { after, before, beforeEach, describe, it } from 'node:test';
import {
  ApiError,
  controlRequest,
  downloadAttachment,
  reachable,
  request,
  revokeSession,
  uploadAttachment,
} from '../../src/service/api.ts';
import { freshCore } from './state-helpers.ts';

interface Seen {
  method: string;
  url: string;
  headers: IncomingMessage['headers'];
  body: Buffer;
}

type Handler = (seen: Seen, res: ServerResponse) => void;

const seen: Seen[] = [];
let handler: Handler = (_seen, res) => res.end('{}');
let base = '';
const server = createServer((req, res) => {
  const chunks: Buffer[] = [];
  req.on('data', (c: Buffer) => chunks.push(c));
  req.on('end', () => {
    const entry = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body: Buffer.concat(chunks) };
    seen.push(entry);
    handler(entry, res);
  });
});

function answer(status: number, body: string, type = 'application/json'): Handler {
  return (_seen, res) => {
    res.writeHead(status, { 'content-type': type });
    res.end(body);
  };
}

before(async () => {
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  // The page's address override, as a local-workspace build reads it.
  const values = new Map([['veltrin.api', base]]);
  (globalThis as { localStorage?: unknown }).localStorage = {
    getItem: (k: string) => values.get(k) ?? null,
    setItem: (k: string, v: string) => void values.set(k, v),
    removeItem: (k: string) => void values.delete(k),
  };
  await freshCore();
});

after(() => {
  server.close();
  delete (globalThis as { localStorage?: unknown }).localStorage;
});

beforeEach(() => {
  seen.length = 0;
  handler = answer(200, '{}');
});

async function failure(work: Promise<unknown>): Promise<ApiError> {
  try {
    await work;
  } catch (error) {
    assert.ok(error instanceof ApiError, String(error));
    return error;
  }
  assert.fail('the request did not fail');
}

describe('JSON requests', () => {
  it('carry the client name, the bearer token in its header and the body unchanged', async () => {
    handler = answer(200, '{"areas":[]}');
    assert.deepEqual(await request('/ops', { method: 'POST', body: '{"ops":[]}' }, 'secret-token'), { areas: [] });
    const [sent] = seen;
    assert.equal(sent!.method, 'POST');
    assert.equal(sent!.url, '/ops');
    assert.equal(sent!.headers['content-type'], 'application/json');
    assert.equal(sent!.headers['x-veltrin-client'], 'web');
    assert.equal(sent!.headers.authorization, 'Bearer secret-token');
    assert.equal(sent!.body.toString(), '{"ops":[]}');

    await request('/capabilities');
    assert.equal(seen[1]!.headers.authorization, undefined);
    assert.equal(seen[1]!.method, 'GET');
  });

  it('read a 2xx body that is not JSON as null', async () => {
    handler = answer(200, 'plain words', 'text/plain');
    assert.equal(await request('/health'), null);
  });

  it('turn every other status into an ApiError with its meaning and the words to show', async () => {
    const cases: [number, string, string, string][] = [
      [401, '{"error":"Your session has ended."}', 'expired', 'Your session has ended.'],
      [409, '{"error":"Someone changed this first."}', 'conflict', 'Someone changed this first.'],
      [400, '{"error":"That subject is archived."}', 'refused', 'That subject is archived.'],
      [404, '<html>not found</html>', 'refused', 'That didn’t work. Nothing was lost. Try again.'],
      [422, '{"error":{"code":1}}', 'refused', 'That didn’t work. Nothing was lost. Try again.'],
      [408, '', 'transient', 'That didn’t work. Nothing was lost. Try again.'],
      [429, '{"error":"Slow down."}', 'transient', 'Slow down.'],
      [503, '', 'transient', 'That didn’t work. Nothing was lost. Try again.'],
    ];
    for (const [status, body, kind, message] of cases) {
      handler = answer(status, body);
      const error = await failure(request('/map', {}, 't'));
      assert.deepEqual([error.status, error.kind, error.message], [status, kind, message], `status ${status}`);
    }
  });

  it('count no answer at all as transient', async () => {
    const closed = createServer();
    await new Promise<void>((done) => closed.listen(0, '127.0.0.1', done));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((done) => closed.close(() => done()));
    localStorage.setItem('veltrin.api', `http://127.0.0.1:${port}`);
    try {
      const error = await failure(request('/map', {}, 't'));
      assert.deepEqual([error.status, error.kind], [0, 'transient']);
      assert.equal(await reachable(), false);
    } finally {
      localStorage.setItem('veltrin.api', base);
    }
  });
});

describe('subject and company controls', () => {
  it('GET without a body, POST with one, no client name, and their own fallback', async () => {
    await controlRequest('/areas/suggestions', 't');
    await controlRequest('/areas', 't', { id: 'a_1', name: 'Sales' });
    assert.deepEqual(seen.map((s) => s.method), ['GET', 'POST']);
    assert.equal(seen[0]!.headers['x-veltrin-client'], undefined);
    assert.equal(seen[1]!.body.toString(), '{"id":"a_1","name":"Sales"}');
    handler = answer(400, '');
    assert.equal((await failure(controlRequest('/areas', 't', {}))).message, 'That change could not be saved. Try again.');
  });
});

describe('files', () => {
  it('an upload is the file itself with its identifying headers', async () => {
    handler = answer(200, '{"id":"at_1","itemId":"i_1","filename":"a b.txt","bytes":3,"contentType":"text/plain","uploadedAt":"x"}');
    const file = new File(['abc'], 'a b/ü.txt', { type: 'text/plain' });
    await uploadAttachment('t', file, 'i_1', 'op_1');
    const [sent] = seen;
    assert.equal(sent!.body.toString(), 'abc');
    assert.equal(sent!.headers['content-type'], 'text/plain');
    assert.equal(sent!.headers['x-item-id'], 'i_1');
    assert.equal(sent!.headers['x-attachment-id'], 'op_1');
    assert.equal(sent!.headers['x-filename'], 'a%20b%2F%C3%BC.txt');

    handler = answer(500, '');
    const untyped = new File([new Uint8Array([1])], 'blob');
    assert.equal((await failure(uploadAttachment('t', untyped, 'i_1', 'op_2'))).message, 'That file did not upload.');
    assert.equal(seen[1]!.headers['content-type'], 'application/octet-stream');
  });

  it('a large download comes in exact 3 MiB pieces, in order; a short piece or a bad size fails', async () => {
    const piece = 3_145_728;
    const size = piece + 10;
    handler = (s, res) => {
      const index = Number(new URL(s.url, base).searchParams.get('index'));
      res.end(Buffer.alloc(index === 0 ? piece : 10, index + 1));
    };
    const bytes = await downloadAttachment('t', 'at 1', size);
    assert.equal(bytes!.length, size);
    assert.equal(bytes![piece], 2);
    assert.deepEqual(seen.map((s) => s.url), ['/attachment/chunk?id=at%201&index=0', '/attachment/chunk?id=at%201&index=1']);

    seen.length = 0;
    handler = (_s, res) => res.end(Buffer.alloc(5));
    assert.deepEqual(await downloadAttachment('t', 'at_2', 5), new Uint8Array(5));
    assert.equal(seen[0]!.url, '/attachment?id=at_2');
    const sentence = 'This file could not be downloaded. Please try again.';
    assert.equal((await failure(downloadAttachment('t', 'at_2', 6))).message, sentence);
    for (const bad of [-1, 26_214_401, 1.5, '5'])
      assert.equal((await failure(downloadAttachment('t', 'at_2', bad))).message, sentence);
  });

  it('a change of access stops a download between pieces', async () => {
    handler = (_s, res) => res.end(Buffer.alloc(3_145_728));
    let asked = 0;
    assert.equal(await downloadAttachment('t', 'at_3', 3_145_728 * 2, () => ++asked < 2), null);
    assert.equal(seen.length, 1);
  });
});

describe('bearer material', () => {
  it('never travels in an address', async () => {
    await request('/map', {}, 'tok-secret');
    await controlRequest('/settings', 'tok-secret', {});
    await revokeSession('tok-secret');
    handler = (_s, res) => res.end(Buffer.alloc(1));
    await downloadAttachment('tok-secret', 'at_1', 1);
    assert.equal(seen.length, 4);
    for (const s of seen) {
      assert.ok(!s.url.includes('tok-secret'), s.url);
      assert.equal(s.headers.authorization, 'Bearer tok-secret');
    }
    assert.equal(seen[2]!.url, '/auth/signout');
  });
});
