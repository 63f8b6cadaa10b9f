/** Whether dark text reads well on a "#rrggbb" colour (weighted brightness above 160). */
export function isLightColor(color: string): boolean {
  const hex = color.replace('#', '')
  const red = parseInt(hex.slice(0, 2), 16)
  const green = parseInt(hex.slice(2, 4), 16)
  const blue = parseInt(hex.slice(4, 6), 16)
  return 0.299 * red + 0.587 * green + 0.114 * blue > 160
}
