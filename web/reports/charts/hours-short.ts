/** "2h 5m", or "2h" when no whole minute remains; seconds are dropped. */
export function formatHoursShort(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds))
  const h = Math.floor(whole / 3600)
  const m = Math.floor((whole % 3600) / 60)
  return m > 0 ? `${h}h ${m}m` : `${h}h`
}
