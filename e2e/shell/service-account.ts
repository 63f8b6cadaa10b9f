// An account made through the dev service's API, and requests made as it: for tests that hand the
// shell a token instead of signing in through a page.
import type { RunningService } from '../support/service.ts'

export interface Account {
  token: string
  workspaceId: string
}

export async function api<T>(service: RunningService, account: Account | null, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${service.origin}${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: {
      'content-type': 'application/json',
      ...(account ? { authorization: `Bearer ${account.token}`, 'x-workspace-id': account.workspaceId } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  if (!response.ok) throw new Error(`${path}: ${response.status} ${await response.text()}`)
  return (await response.json()) as T
}

/** A new account, named `name`, in its own first workspace. */
export async function register(service: RunningService, name: string): Promise<Account> {
  const { token } = await api<{ token: string }>(service, null, '/api/auth/register', {
    email: `${name.toLowerCase().replace(/\W+/g, '-')}-${process.pid}-${Date.now()}@example.test`,
    name,
    password: 'password-123',
  })
  const workspaces = await api<Array<{ id: string }>>(service, { token, workspaceId: '' }, '/api/workspaces')
  return { token, workspaceId: workspaces[0]!.id }
}
