// Lint of the web app: every browser API and JS feature must exist in the
// target browsers (browserslist in package.json: Chromium 102, Safari 16).
import compat from 'eslint-plugin-compat'
import tseslint from 'typescript-eslint'
import vueParser from 'vue-eslint-parser'

const compatRules = { 'compat/compat': 'error' }
// Newer built-ins that the compat plugin does not know about.
const newerSyntax = [
  { selector: "MemberExpression[object.name='Object'][property.name='groupBy']", message: 'Object.groupBy is missing in Chromium 102.' },
  { selector: "MemberExpression[object.name='Map'][property.name='groupBy']", message: 'Map.groupBy is missing in Chromium 102.' },
  { selector: "MemberExpression[object.name='Promise'][property.name='withResolvers']", message: 'Promise.withResolvers is missing in Chromium 102.' },
]

// The base imports no feature and not the frame: a feature may stand on core, never the other way round,
// neither by a static import nor by a dynamic import(); its own tests keep to the same rule.
const features = ['app', 'timer', 'reports', 'catalogue', 'dashboard', 'workspaces', 'integrations', 'settings', 'admin', 'widget', 'auth', 'bug-reports']
// esquery ends a regular expression at any slash, so the pattern spells the slash as an escape.
const featurePatterns = [{ group: features.flatMap((f) => [`**/../${f}/**`, `@/${f}/**`]), message: 'web/core imports no feature and not the frame.' }]
const featurePath = `^(@\\x2F|(\\.\\.\\x2F)+)(${features.join('|')})\\x2F`
const coreImportsNoFeature = {
  files: ['web/core/**/*.ts', 'web/core/**/*.vue'],
  rules: {
    'no-restricted-imports': ['error', { patterns: featurePatterns }],
    'no-restricted-syntax': [
      'error',
      ...newerSyntax,
      { selector: `ImportExpression[source.value=/${featurePath}/]`, message: 'web/core imports no feature and not the frame.' },
    ],
  },
}
// Tests and test helpers run in Node under Vitest, not in the target browsers.
const notShipped = ['**/*.test.ts', 'web/**/testing/**']

// A write of a record already stored (an update, a delete, a map, a link, a toggle, a stop…) goes out only
// through the record's line: the request modules hand these writers to the line modules of web/core/lines
// alone, which wrap each in its record's line. Tests may call them directly.
const writerDoors = ['web/core/lines/**', 'web/core/requests/**']
const writers = (module, importNames) => ({
  regex: `(^|/)${module}$`,
  importNames,
  message: 'A write of a stored record goes through its line: import it from web/core/lines.',
})
const timeEntryWriters = writers('requests/time-entries', ['updateTimeEntry', 'deleteTimeEntry', 'stopTimer', 'linkTimeEntry', 'unlinkTimeEntry', 'retryLinkPush'])
const otherWriters = [
  writers('requests/goals', ['saveGoal', 'deleteGoal']),
  writers('requests/feature-flags', ['updateFeatureFlag', 'addFlagOverride', 'removeFlagOverride']),
  writers('requests/invitations', ['cancelInvitation']),
  writers('requests/members', ['changeMemberRole', 'removeMember']),
  writers('requests/workspaces', ['updateWorkspace', 'deleteWorkspace', 'addWorkspaceRate', 'deleteWorkspaceRate']),
  writers('requests/scheduled-entries', ['updateScheduledEntry', 'deleteScheduledEntry']),
  writers('requests/projects', ['projectWrites']),
  writers('requests/clients', ['clientWrites']),
  writers('requests/tags', ['tagWrites']),
  writers('requests/named-list', ['namedListWrites']),
  writers('requests/rates', ['rateWrites']),
  writers('integrations', ['connectionWrites']),
]
const writerPatterns = [timeEntryWriters, ...otherWriters]

export default [
  { ignores: ['web/dist/**', 'web/build/**', 'web/*.config.ts', 'web/postcss.config.js'] },
  { files: ['web/**/*.ts'], languageOptions: { parser: tseslint.parser, parserOptions: { sourceType: 'module' } } },
  {
    files: ['web/**/*.ts'],
    ignores: notShipped,
    plugins: { compat },
    settings: { polyfills: [] },
    rules: { ...compatRules, 'no-restricted-syntax': ['error', ...newerSyntax] },
  },
  {
    files: ['web/**/*.vue'],
    ignores: notShipped,
    languageOptions: { parser: vueParser, parserOptions: { parser: tseslint.parser, sourceType: 'module', extraFileExtensions: ['.vue'] } },
    plugins: { compat },
    rules: { ...compatRules, 'no-restricted-syntax': ['error', ...newerSyntax] },
  },
  coreImportsNoFeature,
  {
    files: ['web/**/*.ts', 'web/**/*.vue'],
    ignores: [...notShipped, 'web/core/**'],
    rules: { 'no-restricted-imports': ['error', { patterns: writerPatterns }] },
  },
  {
    files: ['web/core/**/*.ts', 'web/core/**/*.vue'],
    ignores: [...notShipped, ...writerDoors],
    rules: { 'no-restricted-imports': ['error', { patterns: [...featurePatterns, ...writerPatterns] }] },
  },
]
