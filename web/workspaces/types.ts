// Records of the team overview, as the service sends them.

/** Seconds, although the names say hours; a numeric string is read as a number. */
type Seconds = number | string

export interface MemberHours {
  userId: string
  name: string
  hoursToday: Seconds
  hoursWeek: Seconds
  hoursMonth: Seconds
  activeTimer: boolean
}

export interface ActiveTimer {
  userId: string
  userName: string
  projectName?: string | null
  projectColor?: string | null
  description?: string | null
  startTime: string
}

export interface DailyTrend {
  date: string
  total: Seconds
}

export interface ProjectShare {
  projectId?: string | null
  projectName: string
  projectColor: string
  memberCount: number
  total: Seconds
}

export interface TeamDashboard {
  hoursToday: Seconds
  hoursWeek: Seconds
  hoursMonth: Seconds
  memberBreakdown: MemberHours[]
  activeTimers: ActiveTimer[]
  dailyTrends: DailyTrend[]
  projectBreakdown: ProjectShare[]
}
