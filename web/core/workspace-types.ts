// Records of workspaces, of the catalogue lists every page shares and of their statistics.
import type { Earning } from './money'

export type WorkspaceRole = 'owner' | 'admin' | 'member' | 'viewer'

export interface Workspace {
  id: string
  name: string
  slug: string
  description: string | null
  personal: boolean
  role: WorkspaceRole
  memberCount: number
  currency: string
}

export type WorkspaceRequest =
  | {
      name: string
      slug: string
      description?: string | null
    }
  | { currency: string }

/** The settings a change of a workspace names; the rest stay as stored. */
export type WorkspaceChanges = Partial<{ name: string; slug: string; description: string | null; currency: string }>

export interface WorkspaceMember {
  userId: string
  userName: string
  userEmail: string
  role: WorkspaceRole
}

export interface Invitation {
  id: string
  email: string
  role: WorkspaceRole
  expiresAt: string
}

export interface InvitationRequest {
  email: string
  role: WorkspaceRole
}

/** What anyone holding the link may see of an invitation. `status` is "pending" while it can be answered. */
export interface InvitationPreview {
  email: string
  role: WorkspaceRole
  status: string
  workspaceName: string
  inviterName: string
  expiresAt: string
}

export interface AcceptedInvitation {
  workspaceId: string
  workspaceName: string
}

export interface Project {
  id: string
  name: string
  color: string
  description: string | null
  currency: string
  clientId: string | null
  archived: boolean
}

export interface ProjectRequest {
  name?: string
  color?: string
  description?: string | null
  currency?: string
  clientId?: string | null
}

export interface Client {
  id: string
  name: string
  color: string
  description: string | null
  currency: string
}

/** The body of client create and update; the name goes as typed. */
export interface ClientRequest {
  name: string
  color: string
  description: string | null
  currency: string
}

export interface Tag {
  id: string
  name: string
  color: string
  createdAt: string
}

export interface TagRequest {
  name: string
  color: string
}

/** One step of an hourly-rate history, in minor units per hour from a local day on. */
export interface Rate {
  id: string
  rate: number
  effectiveFrom: string
}

export interface TagRate extends Rate {
  tagId: string
}

export interface RateRequest {
  rate: number
  effectiveFrom: string
  tagId?: string
}

export interface ProjectStatsEntry {
  totalDuration: number
  monthDuration: number
  earnings: Earning[]
}

/** Per project id: all-time and this month's seconds, and earnings one per currency. */
export type ProjectStats = Record<string, ProjectStatsEntry>

/** Per tag id: all-time and this month's seconds. */
export type TagStats = Record<string, { totalDuration: number; monthDuration: number }>
