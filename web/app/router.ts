// The window's router: plain-path history, the route table, the guard and the scroll rule.
import { createRouter, createWebHistory, type RouterHistory, type RouterScrollBehavior } from 'vue-router'
import { authGuard } from '../core/auth-guard'
import { registerRouter } from '../core/navigation'
import { routes } from './routes'

const scrollBehavior: RouterScrollBehavior = (to, _from, savedPosition) =>
  new Promise((resolve) => {
    // Give the new page a moment to lay itself out first.
    setTimeout(() => {
      if (savedPosition) resolve(savedPosition)
      else if (to.hash) resolve({ el: to.hash, top: 0 })
      else resolve({ top: 0 })
    }, 100)
  })

export function createAppRouter(history: RouterHistory = createWebHistory('/')) {
  const router = createRouter({ history, routes, scrollBehavior })
  router.beforeEach(authGuard)
  registerRouter(router)
  return router
}
