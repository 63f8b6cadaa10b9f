import './core/validation-config'
import { createApp } from 'vue'
import './core/ui/fonts'
import './core/ui/theme.css'
import './core/ui/icons'
import App from './app/App.vue'
import { dragRegionPlugin } from './core/drag-region'
import { externalLinkPlugin } from './core/external-links'
import { getToken } from './core/api'
import { showWhileSlow } from './core/keyring-notice'
import { createAppRouter } from './app/router'
import { restorePreferences } from './core/kept-preferences'
import { isDesktopShell } from './core/shell'
import { updaterPlugin } from './settings/about/updater'
import { timerLiveSync } from './timer/live/timer-live-sync'

externalLinkPlugin()
dragRegionPlugin()

const router = createAppRouter()
const app = createApp(App).use(router).use(timerLiveSync).use(updaterPlugin)
// The first navigation (and with it the user fetch) settles before the app is drawn; until then the
// page says so if the shell's secret store is what keeps it.
if (isDesktopShell()) showWhileSlow(getToken(), document.getElementById('keyring-notice'))
// Inside the shell the stored preferences are back in local storage before any component reads them.
void Promise.all([router.isReady(), restorePreferences()]).then(() => app.mount('#app'))
