// The mails a real service would send, written to the log instead: a local run has no mail server, and
// without the links nobody could accept an invitation or reset a password there. Tests read the tokens
// through the test controls, so a service in test mode writes nothing.
export type MailWriter = (line: string) => void

export class Outbox {
  private base = ''

  constructor(private readonly write: MailWriter | null) {}

  /** The origin links start with: the service's own once it serves the web app; else links are bare paths. */
  setBase(base: string): void {
    this.base = base
  }

  send(to: string, subject: string, path: string): void {
    this.write?.(`mail to ${to}: ${subject}: ${this.base}${path}\n`)
  }
}
