// The update notice the frame draws (the state lives in ./updates.ts):
// "An update is ready…" with "Install update" (and the last install failure
// beside it), "Preparing the update…" while installing, and "Update
// installed." with "Restart Veltrin now". Nothing shows while idle or while
// an update downloads.
import { useEffect, useState } from 'preact/hooks';
import { copy } from '../../copy/index.ts';
import type { PageStore, Persistence } from '../../state/index.ts';
import {
  currentUpdateState,
  installAvailableUpdate,
  prepareForUpdate,
  relaunchApp,
  watchForUpdates,
  type UpdateState,
} from './updates.ts';

export function UpdateNotice({ store, persistence }: { store: PageStore; persistence: Persistence }) {
  const [state, setState] = useState<UpdateState>(currentUpdateState);
  useEffect(() => watchForUpdates(setState), []);

  if (state.status === 'ready') {
    const install = () => void installAvailableUpdate(() => prepareForUpdate(store, persistence), setState);
    return (
      <div class="update-notice" role="status" data-update="ready">
        <span>{copy.update.ready}</span>
        <button type="button" class="primary" onClick={install}>{copy.update.install}</button>
        {state.error && <span class="update-error" role="alert">{state.error}</span>}
      </div>
    );
  }
  if (state.status === 'installing') {
    return <div class="update-notice" role="status" data-update="installing"><span>{copy.update.preparing}</span></div>;
  }
  if (state.status === 'installed') {
    return (
      <div class="update-notice" role="status" data-update="installed">
        <span>{copy.update.installed}</span>
        <button type="button" class="primary" onClick={() => void relaunchApp().catch(() => {})}>{copy.update.restart}</button>
      </div>
    );
  }
  return null;
}
