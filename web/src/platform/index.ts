// The page-side shell boundary: the only module that knows whether the page
// runs in the desktop shell, the phone shell or a plain browser. Every call
// has a harmless fallback outside the shell and never throws for its absence.
import { emit, inShell, invoke, listen } from './bridge.ts';
import { phoneShell } from './phone.ts';

export { inShell, invoke, listen, emit } from './bridge.ts';
export { shellServiceOrigin } from './config.ts';
export { shellUpdater, shellUpdateSettings, updateConfigurationAllowed, type FoundUpdate, type Updater } from './updates.ts';

export type Permission = 'granted' | 'not-granted' | 'unavailable';

function userAgent(): string {
  return typeof navigator === 'undefined' ? '' : navigator.userAgent;
}

function describePlatform() {
  const mac = /mac/i.test(userAgent());
  // The desktop build runs on macOS, Linux (GTK and WebKitGTK) and Windows.
  const linux = !mac && /linux|x11/i.test(userAgent());
  const phone = phoneShell();
  const desktop = inShell();
  return {
    isDesktop: desktop,
    isMobileApp: phone !== undefined,
    name: desktop ? (mac ? 'macos' : linux ? 'linux' : 'windows') : phone ? phone.platform() : 'web',
    boxShortcut: mac ? '⌘⇧Space' : 'Ctrl+Shift+Space',
  } as const;
}

/** Where the page runs and how it names the Box chord. */
export const platform: {
  readonly isDesktop: boolean;
  readonly isMobileApp: boolean;
  readonly name: 'macos' | 'linux' | 'windows' | 'ios' | 'android' | 'web';
  readonly boxShortcut: string;
} = describePlatform();

/** Calls `handler` each time the shell asks for the Box; resolves with a function that stops listening. */
export async function onOpenBox(handler: () => void): Promise<() => void> {
  if (!inShell()) return () => {};
  return listen('open-box', () => handler());
}

/** Whether notifications may be shown; asks only when `request` is true. */
export async function notificationPermission(request = false): Promise<Permission> {
  const phone = phoneShell();
  if (phone) {
    try {
      return await phone.pushPermission(request);
    } catch {
      return 'unavailable';
    }
  }
  if (inShell()) {
    try {
      if (await invoke<boolean>('notification:is_permission_granted')) return 'granted';
      if (!request) return 'not-granted';
      return (await invoke<string>('notification:request_permission')) === 'granted' ? 'granted' : 'not-granted';
    } catch {
      return 'not-granted';
    }
  }
  if (typeof Notification === 'undefined') return 'unavailable';
  const state = request ? await Notification.requestPermission() : Notification.permission;
  return state === 'granted' ? 'granted' : 'not-granted';
}

export interface NotificationContent { title: string; body: string }

/**
 * Shows a system notification when permission is already granted (it is never
 * asked for here). `latest`, when given, supplies the content at the moment of
 * showing (null shows nothing); `tag` lets a newer browser notification replace
 * an older one.
 */
export async function notify(
  title: string,
  body: string,
  latest?: () => NotificationContent | null,
  tag?: string,
): Promise<void> {
  if (phoneShell()) return;
  if ((await notificationPermission()) !== 'granted') return;
  const content = latest ? latest() : { title, body };
  if (!content) return;
  if (inShell()) {
    // The shell plays the sound named "IM"; it has no use for the tag.
    await invoke('notification:notify', { title: content.title, body: content.body }).catch(() => {});
    return;
  }
  new Notification(content.title, tag === undefined ? { body: content.body } : { body: content.body, tag });
}

/** Tells the shell the first meaningful paint happened; does nothing outside it. */
export function signalReady(): void {
  if (inShell()) emit('ready');
}

/** The `veltrin:` addresses that launched the app (handed out once); empty outside the shell. */
export async function launchDeepLinks(): Promise<string[]> {
  if (!inShell()) return [];
  try {
    return await invoke<string[]>('deep-link:get_current');
  } catch {
    return [];
  }
}

/** Calls `handler` with the `veltrin:` addresses opened while the app runs. */
export async function onDeepLinks(handler: (addresses: string[]) => void): Promise<() => void> {
  if (!inShell()) return () => {};
  return listen('deep-link', (payload) => {
    if (Array.isArray(payload)) handler(payload.filter((a): a is string => typeof a === 'string'));
  });
}
