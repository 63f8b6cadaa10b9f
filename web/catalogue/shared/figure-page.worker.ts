// The figures worker: reads the overview's entry pages off the page's thread (see figure-page), so that
// neither an answer of thousands of entries arriving nor its parsing holds the page.
import { readFigurePage, type FigurePageAnswer, type FigurePageRequest } from './figure-page'

const scope = self as unknown as { onmessage: ((event: MessageEvent<FigurePageRequest>) => void) | null; postMessage(message: FigurePageAnswer): void }
scope.onmessage = ({ data }) => void readFigurePage(data).then((answer) => scope.postMessage(answer))
