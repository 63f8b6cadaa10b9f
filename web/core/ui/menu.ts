// One entry of a drop-down menu; a menu is a list of groups of entries.
export interface MenuItem {
  label: string
  icon?: string
  to?: string
  disabled?: boolean
  /** A destructive choice is drawn in the error colour. */
  danger?: boolean
  active?: boolean
  /** A heading row: shown, never chosen. */
  heading?: boolean
  /** A promise answered here keeps the menu's choices off until it settles. */
  onSelect?: () => unknown
}

/** The look of a choosable row in a drop-down menu. */
export const menuItemClass =
  'flex cursor-pointer select-none items-center gap-2 rounded-lg px-2 py-1.5 text-default outline-none data-[highlighted]:bg-elevated'
