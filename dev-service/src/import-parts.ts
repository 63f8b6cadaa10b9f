// The answered parts of imports sent in parts, by the import's key: a part is stored once, and a repeat of
// it (sent again after its answer was lost, or by an import resumed after a failure) is answered with what
// the first one stored. An import's parts are kept for a day after its last part.

/** How long after its last part an import's answers are kept. */
export const IMPORT_KEPT_MS = 24 * 60 * 60 * 1000

interface KeptImport {
  answers: Map<number, unknown>
  lastPartAt: number
}

export class ImportParts {
  private imports = new Map<string, KeptImport>()

  /**
   * The answer given to this part of the import, if it was stored. `owner` names whose import it is (user
   * and workspace), so that one user's key never reaches another's answers.
   */
  answered(owner: string, key: string, part: number, now: number): unknown {
    this.forgetOld(now)
    return this.imports.get(this.id(owner, key))?.answers.get(part)
  }

  /** Keeps the answer of a part just stored. */
  remember(owner: string, key: string, part: number, answer: unknown, now: number): void {
    const id = this.id(owner, key)
    const kept = this.imports.get(id) ?? { answers: new Map(), lastPartAt: now }
    kept.answers.set(part, answer)
    kept.lastPartAt = now
    this.imports.set(id, kept)
  }

  clear(): void {
    this.imports.clear()
  }

  private id(owner: string, key: string): string {
    return `${owner}\n${key}`
  }

  private forgetOld(now: number): void {
    for (const [id, kept] of this.imports) if (now - kept.lastPartAt > IMPORT_KEPT_MS) this.imports.delete(id)
  }
}
