'use strict';
// ESLint over the project's JavaScript: the page's scripts (classic scripts
// sharing one global scope), the tests and the benchmarks (Node.js, whose
// page.evaluate callbacks run in the page and read its globals).
//
//   node_modules/.bin/eslint .        (the test command runs it: tests/lint)
const fs = require('node:fs');
const path = require('node:path');
const js = require('@eslint/js');
const globals = require('globals');

// What the page's own scripts declare at their top level: the globals they
// share with each other, and that tests read in the page.
function pageGlobals() {
  const found = {};
  for (const folder of ['page/js', 'bench/page/reference']) {
    for (const name of fs.readdirSync(path.join(__dirname, folder))) {
      if (!name.endsWith('.js')) continue;
      const text = fs.readFileSync(path.join(__dirname, folder, name), 'utf8');
      for (const match of text.matchAll(/^(?:var|let|const|function)\s+([A-Za-z_$][\w$]*)/gm)) found[match[1]] = 'writable';
    }
  }
  return found;
}

// The browser's globals but `history`, which the page declares for its own
// history table.
const browser = Object.fromEntries(Object.entries(globals.browser).filter(([name]) => name !== 'history'));
const page = { ...pageGlobals(), SimpleBar: 'readonly' };

module.exports = [
  { ignores: ['**/node_modules/**', 'build/**', 'page/json/**'] },
  js.configs.recommended,
  {
    // The chat texts' rules work with control characters on purpose: the
    // cleanup escapes them, and U+0000 to U+0003 stand for separators,
    // marks and breaks in the search's texts.
    rules: { 'no-control-regex': 'off' },
  },
  {
    files: ['page/js/**/*.js', 'bench/page/reference/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...browser, ...page } },
    rules: {
      // Top-level declarations are the page's shared globals, used by the other scripts.
      'no-unused-vars': ['error', { vars: 'local', args: 'after-used', caughtErrors: 'none' }],
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
  {
    files: ['bench/page/probe/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...browser, ...page } },
  },
  {
    files: ['tests/**/*.js', 'bench/**/*.js', 'eslint.config.js'],
    ignores: ['bench/page/reference/**', 'bench/page/probe/**'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...browser, ...page } },
  },
];
