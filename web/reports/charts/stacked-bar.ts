// What a stacked bar is drawn from, and the ids of its shared SVG definitions.

export interface StackedBarShape {
  x: number
  /** Top edge of the drawn bar. */
  y: number
  /** From `y` down to the baseline. */
  totalHeight: number
  segments: readonly { y: number; height: number; color: string }[]
}

export interface StackedBarIds {
  sheen: string
  shadow: string
  clip: (index: number) => string
}

/** "bar" gives "barSheen", "barShadow", "bar-clip-0"; "weekBar" gives "weekBarSheen", …, "week-bar-clip-0". */
export function stackedBarIds(name: string): StackedBarIds {
  const kebab = name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`)
  return { sheen: `${name}Sheen`, shadow: `${name}Shadow`, clip: (index) => `${kebab}-clip-${index}` }
}
