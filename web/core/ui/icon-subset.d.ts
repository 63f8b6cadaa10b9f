declare module 'virtual:icon-subset' {
  import type { IconifyJSON } from '@iconify/vue'
  const subsets: IconifyJSON[]
  export default subsets
}
