// Says why the first page has not come yet when the shell's secret store is slow to hand over the
// sign-in token (a keyring that is still starting, or locked).

/** How long the read may take before the user is told about it. */
export const keyringNoticeDelayMs = 600

/** Shows `notice` once `read` has been pending for a moment, and hides it again once it settles. */
export function showWhileSlow(read: Promise<unknown>, notice: HTMLElement | null, delayMs = keyringNoticeDelayMs): void {
  if (!notice) return
  const timer = setTimeout(() => (notice.hidden = false), delayMs)
  const settled = () => {
    clearTimeout(timer)
    notice.hidden = true
  }
  read.then(settled, settled)
}
