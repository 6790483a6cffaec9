// What the screens show of the saving status: a short write never shows as
// saving; a long one does after 400 ms; saved and error show at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchDisplayedStatus } from '../../src/state/displayed-status.ts';
import { sleep } from './state-helpers.ts';

test('saving shows only after 400 ms; saved and error at once', async () => {
  const events = new EventTarget();
  const shown: string[] = [];
  const stop = watchDisplayedStatus(events, 'saved', (s) => shown.push(s));
  const status = (s: string) => events.dispatchEvent(new CustomEvent('veltrin-storage-status', { detail: s }));

  status('saving');
  await sleep(50);
  status('saved');
  assert.deepEqual(shown, ['saved'], 'a routine write does not pulse');

  status('saving');
  await sleep(450);
  assert.deepEqual(shown, ['saved', 'saving']);
  status('error');
  assert.deepEqual(shown, ['saved', 'saving', 'error']);
  stop();
  status('saved');
  assert.equal(shown.length, 3);
});
