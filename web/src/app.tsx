import { timeProbe } from './core/index.ts';

export function App() {
  const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  const probe = timeProbe(zone, new Date().toISOString());
  return (
    <main class="start" data-ready="true">
      <h1>Veltrin</h1>
      <p data-testid="local-date">{probe.localDate}</p>
    </main>
  );
}
