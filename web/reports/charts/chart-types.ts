// Records of the stacked daily bar charts (reports page and dashboard). Durations are whole seconds,
// positions are chart units, colours are CSS colour texts.

/** One item of one day in a stacked chart; `id` is null for entries without a project. */
export interface BreakdownRow {
  date: string
  id: string | null
  name: string
  color: string
  totalDuration: number
}

/** One stacked rectangle of one bar. */
export interface ChartSegment {
  y: number
  height: number
  color: string
  id: string | null
  name: string
  hoursLabel: string
  durationSecs: number
}

export interface ChartBar {
  x: number
  /** Top edge of the drawn bar. */
  y: number
  /** From `y` down to the baseline. */
  totalHeight: number
  /** Topmost first. */
  segments: ChartSegment[]
  showLabel: boolean
  label: string
  dateLabel: string
  totalLabel: string
  billableLabel?: string
}

export interface ChartTooltipData {
  dateLabel: string
  totalLabel: string
  billableLabel?: string
  segments: ChartSegment[]
}

/** Per-day totals of one project, as the report service sends them. */
export interface DayProjectTotal {
  date: string
  projectId: string | null
  projectName: string | null
  projectColor: string | null
  totalDuration: number
}

export interface DayTagTotal {
  date: string
  tagId: string
  tagName: string
  tagColor: string
  totalDuration: number
}
