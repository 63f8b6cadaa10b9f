// Timing a piece of work: a few warm-up runs, then every run's milliseconds.

/** Each run's milliseconds, fastest first. */
export function timeRuns(runs: number, work: () => void, warmups = 3): number[] {
  for (let i = 0; i < warmups; i++) work()
  const times: number[] = []
  for (let i = 0; i < runs; i++) {
    const started = performance.now()
    work()
    times.push(performance.now() - started)
  }
  return times.sort((a, b) => a - b)
}

/** Logs the median and 95th percentile of the runs, the label padded to `labelWidth`. */
export function measure(label: string, runs: number, work: () => void, labelWidth: number): void {
  const times = timeRuns(runs, work)
  const median = times[Math.floor(times.length / 2)]!
  const p95 = times[Math.floor(times.length * 0.95)]!
  console.log(`${label.padEnd(labelWidth)} median ${median.toFixed(3)} ms   p95 ${p95.toFixed(3)} ms   (${runs} runs)`)
}
