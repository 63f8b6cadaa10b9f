// Clients of the active workspace with their rate histories; a deleted client leaves its projects.
import { activeWorkspace, MANAGERS, requireRole, type WorkspaceAccess } from '../access.js'
import type { App } from '../app.js'
import { colorField, created, currencyField, noContent, nonEmpty, notFound, str, type Ctx, type Router } from '../http.js'
import { rateHistoryRoutes } from '../rates.js'
import { authenticate } from '../session.js'
import type { Client, Store } from '../store.js'

const DEFAULT_COLOR = '#f59e0b'

function clientJson(client: Client) {
  return { id: client.id, name: client.name, color: client.color, description: client.description, currency: client.currency, createdAt: client.createdAt }
}

function findClient(store: Store, access: WorkspaceAccess, id: string): Client {
  const client = store.clients.get(id)
  if (!client || client.workspaceId !== access.workspace.id) throw notFound('Client not found')
  return client
}

export function clientRoutes(router: Router, { store }: App): void {
  const scope = (ctx: Ctx) => activeWorkspace(store, ctx, authenticate(store, ctx).user)
  const managed = (ctx: Ctx) => {
    const access = scope(ctx)
    requireRole(access, MANAGERS, 'change clients')
    return access
  }

  router.get('/api/clients', (ctx) => {
    const access = scope(ctx)
    return [...store.clients.values()]
      .filter((c) => c.workspaceId === access.workspace.id)
      .sort((a, b) => a.name.localeCompare(b.name))
      .map(clientJson)
  })

  router.post('/api/clients', async (ctx) => {
    const access = managed(ctx)
    const body = await ctx.body()
    const client: Client = {
      id: store.nextId('cli'),
      workspaceId: access.workspace.id,
      name: nonEmpty(body, 'name'),
      color: colorField(body) ?? DEFAULT_COLOR,
      description: str(body, 'description', { max: 2000 }) || null,
      currency: currencyField(body) ?? 'CZK',
      createdAt: store.nowIso(),
      rates: [],
      tagRates: [],
    }
    store.clients.set(client.id, client)
    return created(clientJson(client))
  })

  router.get('/api/clients/:id', (ctx) => clientJson(findClient(store, scope(ctx), ctx.params.id!)))

  router.put('/api/clients/:id', async (ctx) => {
    const client = findClient(store, managed(ctx), ctx.params.id!)
    const body = await ctx.body()
    const name = body.name === undefined ? undefined : nonEmpty(body, 'name')
    const nextColor = colorField(body)
    const nextCurrency = currencyField(body)
    if (name !== undefined) client.name = name
    if (nextColor !== undefined) client.color = nextColor
    if (nextCurrency !== undefined) client.currency = nextCurrency
    if (body.description !== undefined) client.description = str(body, 'description', { max: 2000 }) || null
    return clientJson(client)
  })

  router.delete('/api/clients/:id', (ctx) => {
    const client = findClient(store, managed(ctx), ctx.params.id!)
    store.clients.delete(client.id)
    for (const project of store.projects.values()) if (project.clientId === client.id) project.clientId = null
    return noContent()
  })

  rateHistoryRoutes(router, store, '/api/clients', (access, id) => findClient(store, access, id))
}
