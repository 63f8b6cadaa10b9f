// Bug reports: what a reporter sends, and a submitted one as the administrators' list shows it.
export interface BugReport {
  id: string
  userName: string
  userEmail: string
  description: string
  createdAt: string
  pageUrl: string
  claritySessionUrl: string | null
}

/** What the reporter sends: the description, the page's address and the session recording's link if any. */
export interface BugReportRequest {
  description: string
  pageUrl: string
  claritySessionUrl: string | null
}
