// Work on a big set is done a slice at a time: between two slices the page draws and answers input.

/** Resolves in a later task, once what is queued meanwhile (a frame, a click) has had its turn. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0))
