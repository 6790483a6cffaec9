// English words of the connection to the service: the fallback sentences of
// its requests, sessions and sign-ins, the boot and the sign-in door.
export const session = {
  requestFailed: 'That didn’t work. Nothing was lost. Try again.',
  notAvailableHere: 'This action is not available for this workspace.',
  changeNotSaved: 'That change could not be saved. Try again.',
  uploadFailed: 'That file did not upload.',
  downloadFailed: 'This file could not be downloaded. Please try again.',
  photoNotSaved: 'Your photo could not be saved. Try again.',
  logoNotSaved: 'The company logo could not be saved. Try again.',
  storageUnconfirmed: 'Secure sign-in storage could not confirm this change. Try again.',
  deviceFull: (max: number) => `This device already holds ${max} companies. Sign out of one first.`,
  signInGone: 'That company is no longer signed in on this device.',
  expired: 'Your sign-in expired. Your unsent work is saved on this device.',
  expiredNotRemoved:
    'Your expired sign-in could not be removed from secure storage. Unlock your system keychain and restart Veltrin to try again. Your work is preserved.',

  openingSavedWork: 'Opening your saved work…',
  bootSignInFailed: 'Sign-in could not be completed.',
  bootStorageFailed: 'Secure storage could not be opened.',
  bootPreserved: 'Your saved work has been preserved.',
  bootPleaseRetry: 'Please try again.',
  backToSignIn: 'Back to sign-in',

  unreachable: 'We cannot reach Veltrin right now. Check your connection.',
  emailUnavailable: 'Email sign-in is not available on this server yet. Your work has not been sent.',
  backToCompany: (company: string | null) => (company ? `Back to ${company}` : 'Back to your company'),
};
