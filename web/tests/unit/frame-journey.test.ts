// The journey in the frame's navigation: it remembers where the person was,
// "Back" returns there, and going anywhere else ends it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { initialNav, navigate, type NavAction, type NavState } from '../../src/screens/frame/navigation.ts';

const onWaitingWithItem: NavState = { ...initialNav, designNav: 'sent', workspaceView: 'queue', openItemId: 'i_open', overlay: 'box', designQuery: 'van' };
const travelling = navigate(onWaitingWithItem, { kind: 'startJourney', itemId: 'i_sent', token: 1000, first: false });

describe('journey', () => {
  it('starts on the subjects pane with the Box, search and the open item cleared', () => {
    assert.equal(travelling.designNav, 'subjects');
    assert.equal(travelling.workspaceView, 'subjects');
    assert.equal(travelling.overlay, 'none');
    assert.equal(travelling.openItemId, null);
    assert.equal(travelling.designQuery, null);
    assert.deepEqual(travelling.journey, {
      itemId: 'i_sent', token: 1000, first: false, back: { nav: 'sent', subjectsPane: false, item: 'i_open' },
    });
  });

  it('Back restores the destination, pane and open item the person came from', () => {
    const back = navigate(travelling, { kind: 'journeyBack' });
    assert.equal(back.journey, null);
    assert.equal(back.designNav, 'sent');
    assert.equal(back.workspaceView, 'queue');
    assert.equal(back.openItemId, 'i_open');
  });

  it('ends on any other destination, overlay, item or search, but not when an overlay closes', () => {
    const ending: NavAction[] = [
      { kind: 'go', nav: 'archive' },
      { kind: 'home' },
      { kind: 'overlay', overlay: 'box' },
      { kind: 'openItem', id: 'i_other', from: 'destination' },
      { kind: 'search', query: 'van' },
      { kind: 'ownership' },
      { kind: 'endJourney' },
    ];
    for (const action of ending) assert.equal(navigate(travelling, action).journey, null, action.kind);
    assert.notEqual(navigate(travelling, { kind: 'overlay', overlay: 'none' }).journey, null);
    assert.equal(navigate(initialNav, { kind: 'journeyBack' }), initialNav, 'nothing to go back to');
  });
});
