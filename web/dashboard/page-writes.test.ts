import { describePageWrites } from '@/core/testing/page-writes'
import { useGoals } from './goals/use-goals'

type Goals = ReturnType<typeof useGoals>

function fromGoals(write: (goals: Goals) => Promise<unknown>) {
  return () => {
    const goals = useGoals()
    return () => write(goals)
  }
}

const daily = { id: 'g1', type: 'daily', targetSeconds: 3600, active: true, projectId: null, tagId: null, billable: null }

describePageWrites('a write of the goals on screen', (request) => ({ status: 200, body: request.method === 'GET' ? [daily] : daily }), [
  ['saving a goal', fromGoals((goals) => goals.save({ type: 'daily', targetSeconds: 3600 }))],
  ['removing a goal', fromGoals((goals) => goals.remove({ type: 'daily' }))],
])
