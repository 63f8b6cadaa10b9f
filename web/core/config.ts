// Public runtime settings of the page. The shell may point one build at another service.
import { shellApiBase } from './shell'

export interface RuntimeConfig {
  apiBase: string
  appVersion: string
  gitCommit: string
  clarityId: string
  /** The analytics tag's host; empty (the default) loads no tag at all. */
  clarityTagHost: string
  /** Where session recordings are played back; empty gives reports no session link. */
  clarityPlayerBase: string
  /** The source repository's address, the base of a commit's link. */
  sourceRepository: string
}

export function runtimeConfig(): RuntimeConfig {
  return {
    apiBase: (shellApiBase() ?? __API_BASE__).replace(/\/+$/, ''),
    appVersion: __APP_VERSION__,
    gitCommit: __GIT_COMMIT__,
    clarityId: __CLARITY_ID__,
    clarityTagHost: __CLARITY_TAG_HOST__.replace(/\/+$/, ''),
    clarityPlayerBase: __CLARITY_PLAYER_BASE__.replace(/\/+$/, ''),
    sourceRepository: __SOURCE_REPOSITORY__.replace(/\/+$/, ''),
  }
}

/** The service's base URL: the configured one, or this page's own origin. */
export function serviceBaseUrl(): string {
  return runtimeConfig().apiBase || window.location.origin
}
