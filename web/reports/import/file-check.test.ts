// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatFileSize, importFileProblem } from './file-check'

describe('importFileProblem', () => {
  it.each([
    ['entries.csv', 10, null],
    ['Entries.JSON', 10, null],
    ['entries.csv', 10 * 1024 * 1024, null],
    ['entries.csv', 10 * 1024 * 1024 + 1, 'File is too large. Maximum size is 10 MB.'],
    ['entries.txt', 10, 'Please select a .csv or .json file.'],
    ['csv', 10, 'Please select a .csv or .json file.'],
    ['entries.csv.zip', 10, 'Please select a .csv or .json file.'],
  ])('%s of %d bytes: %j', (name, size, problem) => {
    expect(importFileProblem({ name, size })).toBe(problem)
  })
})

describe('formatFileSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 * 1024 - 1, '1024.0 KB'],
    [1024 * 1024, '1.0 MB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
  ])('%d bytes is %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text)
  })
})
