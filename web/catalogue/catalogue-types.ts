// Records of clients and of the statistics the catalogue pages read, as the service's JSON gives them.
import type { Earning } from '../core/money'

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

export interface ProjectStatsEntry {
  totalDuration: number
  monthDuration: number
  earnings: Earning[]
}

/** Per project id: all-time and this month's seconds, and earnings one per currency. */
export type ProjectStats = Record<string, ProjectStatsEntry>

/** Per tag id: all-time and this month's seconds. */
export type TagStats = Record<string, { totalDuration: number; monthDuration: number }>
