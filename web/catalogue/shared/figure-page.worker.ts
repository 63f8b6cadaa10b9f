// Reads the overview's entry pages off the page's thread: parsing one of thousands of entries would hold
// the page for longer than a frame or two. Each answer carries the number of the page it asked for.
import { figurePage } from './figure-page'

export type FigurePageRequest = { id: number; bytes: ArrayBuffer }
export type FigurePageAnswer = { id: number; page: ReturnType<typeof figurePage> } | { id: number; failure: string }

self.onmessage = ({ data: { id, bytes } }: MessageEvent<FigurePageRequest>) => {
  let answer: FigurePageAnswer
  try {
    answer = { id, page: figurePage(bytes) }
  } catch (failure) {
    answer = { id, failure: String(failure) }
  }
  self.postMessage(answer)
}
