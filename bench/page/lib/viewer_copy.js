'use strict';
// A copy of the viewer document for the benchmark: the probe's driver loaded
// before everything else, and, for the reference, the two page scripts taken
// from bench/page/reference. Everything else it loads is the program's own.
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..', '..');
const REFERENCE = path.join(__dirname, '..', 'reference');
const DRIVER = path.join(__dirname, '..', 'probe', 'driver.js');

// The document's text; `prefix` is where the copy's own files are served
// (the test host serves the copy's folder under /test/).
function viewerText(variant, prefix) {
  let html = fs.readFileSync(path.join(ROOT, 'page', 'index.html'), 'utf8');
  html = html.replace('<head>', `<head>\n    <script src="${prefix}driver.js"></script>`);
  if (variant === 'reference') {
    html = html.replace('src="/js/main.js"', `src="${prefix}main.js"`).replace('src="/js/history.js"', `src="${prefix}history.js"`);
  }
  return html;
}

// Writes the copy and its scripts into folder; returns the document's path.
// `driver`: the probe loaded first (bench/page/probe/driver.js by default).
function viewerCopy(folder, variant, driver = DRIVER) {
  fs.writeFileSync(path.join(folder, 'driver.js'), fs.readFileSync(driver));
  for (const name of ['main.js', 'history.js']) fs.copyFileSync(path.join(REFERENCE, name), path.join(folder, name));
  const page = path.join(folder, 'viewer.html');
  fs.writeFileSync(page, viewerText(variant, '/test/'));
  return page;
}

module.exports = { viewerCopy, viewerText, DRIVER, REFERENCE };
