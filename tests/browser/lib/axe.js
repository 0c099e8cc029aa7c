'use strict';
// axe-core (the version pinned in tests/package.json) run in a page: the
// rules axe runs by default (WCAG 2.0, 2.1 and 2.2 A and AA, and its best
// practices such as one main landmark and a level-one heading), over the
// whole document or a part of it.
const fs = require('node:fs');

const SOURCE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// The violations axe finds: [{ id, impact, help, nodes: [selector texts] }].
// `context` is what axe.run takes ({ include, exclude }, or a selector);
// `options` are axe.run's (default: its default rules).
async function axeViolations(page, context, options) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: SOURCE });
  const results = await page.evaluate(([within, settings]) => window.axe.run(within || document, settings || {}),
    [context || null, options || null]);
  return results.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')) }));
}

module.exports = { axeViolations };
