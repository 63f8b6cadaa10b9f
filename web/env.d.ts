declare const __APP_VERSION__: string
declare const __GIT_COMMIT__: string
declare const __API_BASE__: string
declare const __CLARITY_ID__: string
declare const __CLARITY_TAG_HOST__: string
declare const __CLARITY_PLAYER_BASE__: string
declare const __SOURCE_REPOSITORY__: string
