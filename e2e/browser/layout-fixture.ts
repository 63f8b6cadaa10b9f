// A user whose rows crowd the layout: long project names, many tags, long descriptions and a
// running timer, for the layout's browser test and screenshots.
import { uniqueEmail } from '../support/accounts.ts'
import type { RunningService } from '../support/service.ts'
import { password, todayAt } from './timer-fixture.ts'

export { password }
const tags = ['design', 'frontend', 'research', 'client-call', 'urgent']

export async function seedCrowdedUser(service: RunningService): Promise<string> {
  const email = uniqueEmail('layout')
  await service.control('seed', {
    users: [{ email, name: 'Layout Tester', password }],
    projects: [
      { email, name: 'Acme Website Redesign', color: '#3b82f6' },
      { email, name: 'Internal', color: '#22c55e' },
    ],
    tags: tags.map((name) => ({ email, name, color: '#ec4899' })),
    entries: [
      { email, description: 'Homepage hero section', projectName: 'Acme Website Redesign', tagNames: tags, startTime: todayAt(0, 10), endTime: todayAt(0, 40) },
      { email, description: 'Code review', projectName: 'Internal', tagNames: ['design', 'frontend'], startTime: todayAt(0, 45), endTime: todayAt(0, 55) },
      { email, description: 'Weekly planning with the whole team', startTime: todayAt(0, 0), endTime: todayAt(0, 5) },
      { email, description: 'Writing the release notes', projectName: 'Acme Website Redesign', tagNames: tags, startTime: todayAt(0, 56), endTime: null },
    ],
  })
  return email
}
