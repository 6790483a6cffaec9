// The frame's transient lines: notices and save confirmations, on a fake clock.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { Feedback, type Timers } from '../../src/screens/frame/feedback.ts';
import { withoutBearerMaterial } from '../../src/screens/frame/address.ts';

function fakeTimers() {
  let now = 0;
  let next = 1;
  const pending = new Map<number, { at: number; callback: () => void }>();
  const timers: Timers = {
    set(callback, ms) {
      const id = next++;
      pending.set(id, { at: now + ms, callback });
      return id;
    },
    clear(handle) {
      pending.delete(handle as number);
    },
  };
  const advance = (ms: number) => {
    const until = now + ms;
    for (;;) {
      const due = [...pending.entries()].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      pending.delete(due[0]);
      now = due[1].at;
      due[1].callback();
    }
    now = until;
  };
  return { timers, advance };
}

describe('notices', () => {
  it('show one at a time and leave after 8000 ms', () => {
    const { timers, advance } = fakeTimers();
    const feedback = new Feedback(timers);
    feedback.showNotice('first');
    advance(5000);
    feedback.showNotice('second');
    advance(7999);
    assert.equal(feedback.notice, 'second');
    advance(1);
    assert.equal(feedback.notice, null);
  });
});

describe('save confirmations', () => {
  it('last 6000 ms, held while hovered or focused, then slide out', async () => {
    const { timers, advance } = fakeTimers();
    const feedback = new Feedback(timers);
    await feedback.withSaveFeedback(async () => {}, 'Saved', () => 'c:p');
    assert.equal(feedback.toast?.text, 'Saved');
    feedback.holdToast('hover', true);
    advance(20_000);
    assert.equal(feedback.toast?.leaving, false);
    feedback.holdToast('hover', false);
    advance(5999);
    assert.equal(feedback.toast?.leaving, false);
    advance(1);
    assert.equal(feedback.toast?.leaving, true);
    advance(200);
    assert.equal(feedback.toast, null);
  });

  it('are cleared when work starts, never shown after a failure or an account change', async () => {
    const { timers } = fakeTimers();
    const feedback = new Feedback(timers);
    await feedback.withSaveFeedback(async () => {}, 'One', () => 'c:p');
    let account = 'c:p';
    let release!: () => void;
    const running = feedback.withSaveFeedback(() => new Promise<void>((r) => (release = r)), 'Two', () => account);
    assert.equal(feedback.toast, null, 'starting a save clears the confirmation');
    account = 'd:q';
    release();
    await running;
    assert.equal(feedback.toast, null, 'the account changed while the work ran');

    await assert.rejects(feedback.withSaveFeedback(async () => { throw new Error('disk full'); }, 'Three', () => 'c:p'));
    assert.equal(feedback.toast, null);
  });
});

describe('bearer material in the address', () => {
  it('leaves before anything else happens, wherever it is', () => {
    const cases: [string, string, Record<string, string[]> | null][] = [
      ['http://h/?open=i_1&company=c_1', 'http://h/?open=i_1&company=c_1', null],
      ['http://h/signin#token=abc&flow=email', 'http://h/signin', { token: ['abc'], flow: ['email'] }],
      ['http://h/join?token=q#token=f', 'http://h/join', { token: ['q', 'f'] }],
      ['http://h/?talk=tk_1&grant=g#ticket=t', 'http://h/?talk=tk_1', { grant: ['g'], ticket: ['t'] }],
      ['http://h/desktop-sign-in#state=s&token=t', 'http://h/desktop-sign-in', { token: ['t'], state: ['s'] }],
    ];
    for (const [address, expected, values] of cases) {
      const { address: after, capture } = withoutBearerMaterial(address);
      assert.equal(after, expected, address);
      assert.deepEqual(capture?.values ?? null, values, address);
    }
  });
});
