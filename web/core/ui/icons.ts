// Registers the icon subsets built from the sources, and makes sure no icon is ever fetched.
import { _api, addCollection } from '@iconify/vue'
import subsets from 'virtual:icon-subset'

_api.setFetch(() => Promise.reject(new Error('icons are bundled; nothing is fetched')))
for (const subset of subsets) addCollection(subset)
