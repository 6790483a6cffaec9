// The phone shell's probe. The phone shell places `__veltrinPhone` on the
// window; a desktop shell or a browser has none.

interface PhoneShell {
  isNativePlatform(): boolean;
  platform(): 'ios' | 'android';
  /** Push registration: the permission state, asking (and registering with the service) when `request`. */
  pushPermission(request: boolean): Promise<'granted' | 'not-granted'>;
}

declare global {
  interface Window { __veltrinPhone?: PhoneShell }
}

export function phoneShell(): PhoneShell | undefined {
  if (typeof window === 'undefined') return undefined;
  const phone = window.__veltrinPhone;
  try {
    return phone && phone.isNativePlatform() ? phone : undefined;
  } catch {
    return undefined;
  }
}
