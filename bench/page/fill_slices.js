#!/usr/bin/env node
'use strict';
// The start-up fill of day 12, slice by slice, in both engines: for each
// slice the lines in at its end, the lines it added, its ms, whether lines
// out of sight were skipped, and its cost beyond its own lines at the early
// slices' rate (what tells whether skipping stays cheap; bench/README.md,
// "Skipping lines out of sight"). Prints about 20 slices of each fill.
//
//   node bench/page/fill_slices.js [webkit|chromium]
//
// BUILD_DIR defaults to ./build. Without an X display the script runs itself
// again under xvfb-run (the program's web view needs one).
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const ROOT = path.join(__dirname, '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const ENGINES = process.argv[2] ? [process.argv[2]] : ['webkit', 'chromium'];
const DRIVER = path.join(__dirname, 'probe', 'slices_driver.js');
const EARLY_LINES = 250;

if (ENGINES.includes('webkit') && !process.env.DISPLAY) {
  const again = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -noreset', process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit' });
  process.exit(again.status === null ? 1 : again.status);
}

function print(title, result) {
  const slices = result.slices;
  let early = Infinity;
  for (const [shown, added, ms] of slices) if (shown <= EARLY_LINES && added > 0) early = Math.min(early, ms / added);
  console.log(`\n${title}: ${slices.length} slices, all of day 12 in ${result.whole} ms after navigation`);
  console.log('  lines in   added      ms  skipping  beyond (ms)  beyond per line in (ms)');
  const step = Math.max(1, Math.floor(slices.length / 20));
  slices.forEach(([shown, added, ms, skipping], i) => {
    if (i % step !== 0 && i !== slices.length - 1) return;
    const beyond = ms - added * early;
    console.log(`  ${String(shown).padStart(8)} ${String(added).padStart(7)} ${ms.toFixed(1).padStart(7)}  ${(skipping ? 'yes' : 'no').padStart(8)}` +
      `  ${beyond.toFixed(1).padStart(11)}  ${(beyond / shown).toFixed(4).padStart(23)}`);
  });
}

(async () => {
  if (ENGINES.includes('webkit')) {
    const { runInWebKit } = require('./lib/webkit_run');
    print('WebKitGTK (the test host)', await runInWebKit(path.join(BUILD, 'tests', 'shell_test_host'), 'ours', 'mode=slices', 600000, DRIVER));
  }
  if (ENGINES.includes('chromium')) {
    process.env.BUILD_DIR = BUILD;
    const { startServer, launchBrowser } = require(path.join(ROOT, 'tests', 'browser', 'lib', 'harness'));
    const { runInChromium } = require('./lib/chromium_run');
    const server = await startServer();
    const browser = await launchBrowser(server.port);
    try {
      print('Headless Chromium (page_server)', await runInChromium(browser, 'ours', 'mode=slices', DRIVER));
    } finally {
      await browser.close();
      server.stop();
    }
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
