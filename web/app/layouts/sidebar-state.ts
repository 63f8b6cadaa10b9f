// The sidebar's width (rem) and collapsed state, kept in the "dashboard-sidebar-main" cookie.
import { readCookie, writeCookie } from '../../core/cookies'

export const SIDEBAR_COOKIE = 'dashboard-sidebar-main'
export const SIDEBAR_MIN_REM = 13
export const SIDEBAR_MAX_REM = 18
export const SIDEBAR_DEFAULT_REM = 14

export interface SidebarState {
  size: number
  collapsed: boolean
}

export function clampSidebarSize(rem: number): number {
  return Math.min(SIDEBAR_MAX_REM, Math.max(SIDEBAR_MIN_REM, rem))
}

export function readSidebarState(): SidebarState {
  try {
    const stored = JSON.parse(readCookie(SIDEBAR_COOKIE) ?? '{}') as Partial<SidebarState>
    return {
      size: typeof stored.size === 'number' && Number.isFinite(stored.size) ? clampSidebarSize(stored.size) : SIDEBAR_DEFAULT_REM,
      collapsed: stored.collapsed === true,
    }
  } catch {
    return { size: SIDEBAR_DEFAULT_REM, collapsed: false }
  }
}

export function writeSidebarState(state: SidebarState): void {
  writeCookie(SIDEBAR_COOKIE, JSON.stringify(state))
}
