// What the desktop shell tells the page before its scripts run. In connected
// mode (`./run --connected`) the shell is started with VELTRIN_SERVICE_URL
// and places the service's origin here; elsewhere there is none. The shell
// also places the updater's address and key here (platform/updates.ts).

export interface UpdateSettings { endpoint: string; publicKey: string }

interface ShellConfig { serviceOrigin: string | null; updates?: UpdateSettings }

declare global {
  interface Window { __veltrinShellConfig?: ShellConfig }
}

/** The service origin the shell was pointed at, or null (local workspace, or not in the shell). */
export function shellServiceOrigin(): string | null {
  if (typeof window === 'undefined') return null;
  return window.__veltrinShellConfig?.serviceOrigin ?? null;
}
