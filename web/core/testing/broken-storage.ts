// Local storage that refuses some of its methods, as a full disk or a browser's privacy setting does. It
// stands in for the global: a spy on Storage.prototype stops taking effect after its first restore in this
// test DOM, so a test relying on one passes or fails by the order the tests run in.
import { vi } from 'vitest'

type Method = 'getItem' | 'setItem' | 'removeItem' | 'key'

export function breakStorage(methods: readonly Method[], error: () => Error): void {
  const real = localStorage
  const guarded =
    <A extends unknown[], R>(method: Method, run: (...args: A) => R) =>
    (...args: A): R => {
      if (methods.includes(method)) throw error()
      return run(...args)
    }
  vi.stubGlobal('localStorage', {
    getItem: guarded('getItem', (key: string) => real.getItem(key)),
    setItem: guarded('setItem', (key: string, value: string) => real.setItem(key, value)),
    removeItem: guarded('removeItem', (key: string) => real.removeItem(key)),
    key: guarded('key', (index: number) => real.key(index)),
    clear: () => real.clear(),
    get length() {
      return real.length
    },
  })
}
