// Where a dialog puts the keyboard focus when it opens: on its first field, not on its close button,
// which comes first in the markup but is the last thing a user wants to reach.

const FIELD_SELECTOR = [
  'input:not([type="hidden"])',
  'textarea',
  'select',
  '[role="combobox"]',
  '[role="switch"]',
  '[role="checkbox"]',
  '[role="radio"]',
].join(', ')

function usable(element: HTMLElement): boolean {
  return (
    !(element as HTMLInputElement).disabled &&
    element.tabIndex >= 0 &&
    element.closest('[hidden], [inert], [aria-disabled="true"]') === null
  )
}

/** The first field a user can type into or toggle inside `container`, in document order. */
export function firstField(container: HTMLElement): HTMLElement | null {
  for (const element of container.querySelectorAll<HTMLElement>(FIELD_SELECTOR)) if (usable(element)) return element
  return null
}
