// The consent texts: the application's one message catalogue (English).
export const consentTexts = {
  title: 'We use cookies',
  description:
    'We use cookies and similar technologies to enhance your browsing experience, analyze site traffic, and personalize content.',
  buttons: { accept: 'Accept all', decline: 'Decline all', manage: 'Manage cookies', save: 'Save preferences' },
  cookieGroups: { necessary: 'Necessary', optional: 'Optional' },
  cookies: {
    preference: { name: 'Preferences', description: 'Remembers your cookie consent preferences.' },
    analytics: { name: 'Analytics', description: 'Helps us understand how visitors interact with the website.' },
    ads: { name: 'Advertising', description: 'Used to deliver personalized advertisements.' },
  },
} as const
