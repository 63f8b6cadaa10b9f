import { describePageWrites } from '@/core/testing/page-writes'
import { useGoals } from './goals/use-goals'

type Goals = ReturnType<typeof useGoals>

function fromGoals(write: (goals: Goals) => Promise<unknown>) {
  return () => {
    const goals = useGoals()
    return () => write(goals)
  }
}

describePageWrites('a write of the goals on screen', (request) => ({ status: 200, body: request.method === 'GET' ? [] : { id: 'g1' } }), [
  ['saving a goal', fromGoals((goals) => goals.save({ type: 'daily', targetSeconds: 3600 }))],
  ['removing a goal', fromGoals((goals) => goals.remove('g1'))],
])
