// Workspace slugs: the one made from a name, and the form a slug must have.
const SLUG = /^[a-z0-9-]+$/

/** Lower case; every run of characters outside a–z and 0–9 (accented letters too) becomes one hyphen; no hyphen at either end. */
export function slugOf(name: string): string {
  return name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
}

export function isValidSlug(slug: string): boolean {
  return SLUG.test(slug)
}
