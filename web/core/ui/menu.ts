// One entry of a drop-down menu; a menu is a list of groups of entries.
export interface MenuItem {
  label: string
  icon?: string
  to?: string
  disabled?: boolean
  active?: boolean
  /** A heading row: shown, never chosen. */
  heading?: boolean
  onSelect?: () => void
}
