// Reads the overview's entry pages off the page's thread: parsing one of thousands of entries would hold
// the page for longer than a frame or two. It says when it runs; each answer carries its page's number.
import { figurePage } from './figure-page'

export type FigurePageRequest = { id: number; bytes: ArrayBuffer }
export type FigurePageAnswer = { ready: true } | { id: number; page: ReturnType<typeof figurePage> } | { id: number; failure: string }

const answer = (message: FigurePageAnswer) => self.postMessage(message)

self.onmessage = ({ data: { id, bytes } }: MessageEvent<FigurePageRequest>) => {
  try {
    answer({ id, page: figurePage(bytes) })
  } catch (failure) {
    answer({ id, failure: String(failure) })
  }
}
answer({ ready: true })
