// English words of the application frame: the rail, the top bar, search,
// the opening and introduction screens, notices and avatars.
export const shell = {
  productName: 'Veltrin',
  /** The chord that opens the Box from anywhere. */
  boxChord: (mac: boolean) => (mac ? '⌘⇧Space' : 'Ctrl+Shift+Space'),
  /** How the command key is written in front of a shortcut's key. */
  commandKey: (mac: boolean) => (mac ? '⌘' : 'Ctrl+'),

  railHeading: 'Workspace',
  navQueue: 'My queue',
  navTalks: 'Talks',
  navBrainstorm: 'Brainstorm',
  navSubjects: 'Subjects',
  navProgress: 'Progress',
  navPeople: 'People',
  navArchive: 'Archive',
  navConnections: 'Connections',
  queueBadge: (open: number, withNewReply: number) =>
    withNewReply > 0 ? `${open} open, ${withNewReply} with a new reply` : `${open} open`,

  goToQueue: 'Go to your queue',
  writeSomething: '+ Write something',
  settings: 'Settings',
  searchLabel: 'Search anything',
  searchPlaceholder: 'Search anything…',
  searchStatus: 'Search your readable workspace',
  searchUpdating: 'Updating results…',
  searchNoResults: (query: string) => `No results for “${query}”.`,
  searchShowAll: 'Show all results',
  searchResultsHeading: (query: string) => `Results for “${query}”`,
  searchSummary: (results: number) =>
    `Searching your readable workspace · ${results} ${results === 1 ? 'result' : 'results'}`,
  searchPosts: 'Posts',
  searchSubjects: 'Subjects',
  searchPeople: 'People',
  searchOnlyAccessible: 'Only responsibilities you can access are shown.',
  restoreHidden: 'Restore hidden conversation',

  backToQueue: 'Back to queue',
  backToWaiting: 'Back to Waiting',
  backToSearch: 'Back to search',
  /** The back button of an open item; the argument is the destination's shown name. */
  backTo: (destination: string) => `Back to ${destination}`,

  attentionHeading: 'Actions needing attention',
  tryAgain: 'Try again',
  reviewItem: 'Review item',

  openingHeading: 'Opening your company',
  openingOffline: 'Connect to open this company for the first time. Your saved work stays on this device.',
  openingLoading: 'Loading your company and its subjects…',
  tryConnectionAgain: 'Try connection again',
  signOutHere: 'Sign out on this device',

  introHeading: 'Meet Veltrin',
  introAccess: 'Your access',
  introResponsibilities: 'Your responsibilities',
  introAboutYou: 'About you',
  introName: 'Your name — how colleagues will see you',
  introSavedLater: 'Saved when you continue. You can change both later in Settings.',
  introStart: 'Start using Veltrin',
  introSaving: 'Saving introduction…',

  dismiss: 'Dismiss',
  dismissConfirmation: 'Dismiss confirmation',
  subjectsMembersOnly: 'Subjects are managed by company members.',
  itemLinkChecking: 'Connecting to check access to the linked post…',
  itemLinkUnavailable:
    'This post is unavailable for this account. It may have been removed or your access may have changed.',
  reviewLinkUnavailable: 'This review link is unavailable for this account. Sign in to its company to open it.',
  storageRecovered: 'Saved work was recovered from the encrypted backup. Review your most recent changes.',
  storageError: 'This device could not save your changes. Keep Veltrin open while it tries again.',
  legacyQuarantined:
    'An older workspace backup has been kept separately because its company connection cannot be verified. It has not been uploaded. Contact support to recover it.',
  accountWorkspaceKept:
    'An older account workspace is kept separately for recovery. It cannot be opened as a local workspace.',
  aiPausedDay:
    'AI matching is paused until tomorrow: today’s limit is reached. Requests are matched the basic way meanwhile; nothing is lost.',
  aiPausedMonth:
    'AI matching has reached this month’s limit. Requests are matched the basic way until next month; nothing is lost.',

  activeNow: 'Active now',
  away: 'Away',

  // The main area while a destination's own screen shows its empty state.
  queueLead: 'Things that need your attention.',
  queueEmpty: 'Nothing needs you.',
  nextDelivery: (time: string) => `Next delivery at ${time}.`,
  waitingHeading: 'Waiting',
  waitingLead: 'Follow the work you sent.',
  waitingEmpty: 'Nothing you sent is open.',
  archiveLead: 'Completed work you can read · last 30 days.',
};
