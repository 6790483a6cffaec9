// When the setup interview asks for a drafted map and what it does with the
// answer, on a mocked clock: a typing pause from 24 characters, never the
// same text twice, at most 7 seconds of waiting, and failures that fall back
// to the templates without a word.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, it, mock } from 'node:test';
import type { SetupSubject } from '../../src/core/onboarding.ts';
import { DRAFT_PAUSE_MS, DRAFT_WAIT_MS, Drafter, type DraftMap } from '../../src/screens/onboarding/drafting.ts';

const subjects = (...names: string[]): SetupSubject[] => names.map((name) => ({ name, group: null }));

/** A drafting service that records what it was sent and answers when told to. */
function service() {
  const sent: string[] = [];
  const answers: { resolve(subjects: SetupSubject[]): void; reject(error: Error): void }[] = [];
  const draftMap: DraftMap = (text) => {
    sent.push(text);
    return new Promise((resolve, reject) => answers.push({ resolve, reject }));
  };
  return { sent, answers, draftMap };
}

function drafterOn(draftMap: DraftMap) {
  const reports: { drafting: boolean; subjects: SetupSubject[] | null }[] = [];
  const drafter = new Drafter(draftMap, (drafting, answer) => reports.push({ drafting, subjects: answer }));
  return { drafter, reports };
}

const settle = () => new Promise<void>((resolve) => setImmediate(resolve));

describe('the map drafter', () => {
  beforeEach(() => mock.timers.enable({ apis: ['setTimeout'] }));
  afterEach(() => mock.timers.reset());

  it('drafts after a typing pause only from 24 characters, and a later keystroke restarts the pause', () => {
    const { sent, draftMap } = service();
    const { drafter } = drafterOn(draftMap);
    drafter.typed('We sell posters online', 22);
    mock.timers.tick(DRAFT_PAUSE_MS * 2);
    assert.deepEqual(sent, [], 'too short for a pause');

    drafter.typed('We sell posters online in', 25);
    mock.timers.tick(DRAFT_PAUSE_MS - 1);
    drafter.typed('We sell posters online in Sweden', 32);
    mock.timers.tick(DRAFT_PAUSE_MS - 1);
    assert.deepEqual(sent, []);
    mock.timers.tick(1);
    assert.deepEqual(sent, ['We sell posters online in Sweden']);
  });

  it('never sends the same text twice and nothing at all without a text', async () => {
    const { sent, answers, draftMap } = service();
    const { drafter, reports } = drafterOn(draftMap);
    assert.deepEqual(await drafter.draft(null), []);
    const first = drafter.draft('We sell posters online');
    const again = drafter.draft('We sell posters online');
    answers[0]!.resolve(subjects('posters', 'shipping'));
    assert.deepEqual(await first, subjects('posters', 'shipping'));
    assert.deepEqual(await again, subjects('posters', 'shipping'));
    assert.deepEqual(sent, ['We sell posters online']);
    assert.deepEqual(reports, [{ drafting: true, subjects: null }, { drafting: false, subjects: subjects('posters', 'shipping') }]);
  });

  it('falls back to nothing after seven seconds or on a failure', async () => {
    const { answers, draftMap } = service();
    const { drafter, reports } = drafterOn(draftMap);
    const slow = drafter.draft('We sell posters online');
    mock.timers.tick(DRAFT_WAIT_MS - 1);
    await settle();
    assert.equal(reports.length, 1, 'still waiting');
    mock.timers.tick(1);
    assert.deepEqual(await slow, []);
    answers[0]!.resolve(subjects('too late'));

    const failing = drafter.draft('We repair bicycles in Malmö');
    answers[1]!.reject(new Error('The service is down.'));
    assert.deepEqual(await failing, []);
    assert.deepEqual(reports.filter((report) => !report.drafting).map((report) => report.subjects), [[], []]);
  });

  it('drops an answer to an earlier text once a newer one was sent', async () => {
    const { answers, draftMap } = service();
    const { drafter, reports } = drafterOn(draftMap);
    const older = drafter.draft('We sell posters');
    const newer = drafter.draft('We sell posters and frames');
    answers[1]!.resolve(subjects('frames'));
    await newer;
    answers[0]!.resolve(subjects('posters'));
    assert.deepEqual(await older, subjects('posters'), 'its own caller still gets it');
    assert.deepEqual(reports.filter((report) => !report.drafting).map((report) => report.subjects), [subjects('frames')]);
  });
});
