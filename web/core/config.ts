// Public runtime settings of the page. The shell may point one build at another service.
import { shellApiBase } from './shell'

export interface RuntimeConfig {
  apiBase: string
  appVersion: string
  gitCommit: string
  clarityId: string
}

export function runtimeConfig(): RuntimeConfig {
  return {
    apiBase: (shellApiBase() ?? __API_BASE__).replace(/\/+$/, ''),
    appVersion: __APP_VERSION__,
    gitCommit: __GIT_COMMIT__,
    clarityId: __CLARITY_ID__,
  }
}

/** The service's base URL: the configured one, or this page's own origin. */
export function serviceBaseUrl(): string {
  return runtimeConfig().apiBase || window.location.origin
}
