// Outline of a rectangle whose corners are quadratic curves, as SVG path text.

/** Shortest plain decimal text of a number: never an exponent, never "-0". */
export function plainNumber(value: number): string {
  if (Object.is(value, -0) || value === 0) return '0'
  const text = String(value)
  if (!/e/i.test(text)) return text
  return value.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 })
}

/** The radius of a rectangle's rounded corners: at most half its height and width. */
export const cornerRadius = (height: number, width: number, radius: number) => Math.min(radius, height / 2, width / 2)

export function segPath(x: number, y: number, width: number, height: number, radius: number, roundTop: boolean, roundBottom: boolean): string {
  const r = cornerRadius(height, width, radius)
  const t = roundTop ? r : 0
  const b = roundBottom ? r : 0
  const p = (px: number, py: number) => `${plainNumber(px)},${plainNumber(py)}`
  const right = x + width
  const bottom = y + height
  return [
    'M', p(x + t, y),
    'L', p(right - t, y),
    'Q', p(right, y), p(right, y + t),
    'L', p(right, bottom - b),
    'Q', p(right, bottom), p(right - b, bottom),
    'L', p(x + b, bottom),
    'Q', p(x, bottom), p(x, bottom - b),
    'L', p(x, y + t),
    'Q', p(x, y), p(x + t, y),
    'Z',
  ].join(' ')
}
