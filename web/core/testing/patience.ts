// How long a test waits for what the code under test does in its own time (timers, answers, renders).
// Vitest's own second is gone in a moment on a machine busy with other suites; a wait ends as soon as its
// condition holds, so a long one costs nothing when the code is right.
export const patience = { timeout: 30_000 }
