'use strict';
// The accessibility checker (axe-core, pinned in tests/package.json) run in a
// page of the browser tests, for every view that wants its rules checked.
//
//   const { axeViolations } = require('./lib/axe');
//   assert.deepEqual(await axeViolations(page, { include: '#archive_panel' }), []);
const fs = require('node:fs');

const SOURCE = require.resolve('axe-core/axe.min.js');

// The WCAG 2.0 and 2.1 rules of levels A and AA, and axe's best practices.
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// The rule violations in the page (or in the part `include` names, less
// `exclude`): [{ id, impact, help, nodes: [target selectors] }]. Rules
// that axe cannot decide (colour contrast over a picture, say) are not
// violations.
async function axeViolations(page, { include, exclude, disable = [] } = {}) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.addScriptTag({ content: fs.readFileSync(SOURCE, 'utf8') });
  }
  return page.evaluate(async ({ include, exclude, tags, disable }) => {
    const context = include ? { include: [include], exclude: exclude ? [exclude] : [] } : document;
    const rules = Object.fromEntries(disable.map((id) => [id, { enabled: false }]));
    const result = await window.axe.run(context, { runOnly: { type: 'tag', values: tags }, rules, resultTypes: ['violations'] });
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')) }));
  }, { include, exclude, tags: TAGS, disable });
}

module.exports = { axeViolations };
