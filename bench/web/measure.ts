// Timing a piece of work: a few warm-up runs, then every run's milliseconds.

/**
 * Each run's milliseconds, fastest first. `prepare`, when given, makes each run's input outside the timed
 * part (fresh records, as after a real load).
 */
export function timeRuns<T = void>(runs: number, work: (input: T) => void, warmups = 3, prepare?: () => T): number[] {
  const input = () => (prepare ? prepare() : (undefined as T))
  for (let i = 0; i < warmups; i++) work(input())
  const times: number[] = []
  for (let i = 0; i < runs; i++) {
    const fresh = input()
    const started = performance.now()
    work(fresh)
    times.push(performance.now() - started)
  }
  return times.sort((a, b) => a - b)
}

/** Logs the median and 95th percentile of the runs, the label padded to `labelWidth`. */
export function measure<T = void>(label: string, runs: number, work: (input: T) => void, labelWidth: number, prepare?: () => T): void {
  const times = timeRuns(runs, work, 3, prepare)
  const median = times[Math.floor(times.length / 2)]!
  const p95 = times[Math.floor(times.length * 0.95)]!
  console.log(`${label.padEnd(labelWidth)} median ${median.toFixed(3)} ms   p95 ${p95.toFixed(3)} ms   (${runs} runs)`)
}
