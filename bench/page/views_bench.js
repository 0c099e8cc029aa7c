#!/usr/bin/env node
'use strict';
// Benchmark of the archive's views (overview, the busiest speaker's page, the
// busiest place's page), in both engines, in one run: each view from the
// request to the frame after it painted, once the tables are in, without a
// search and with one ("the"), printed beside a straightforward computation
// of the same figures in the same page (every stored text parsed again and
// counted), run after all of ours. In Chromium also the JS heap with every
// view visited and kept, against the same page after the views' data is
// dropped.
//
//   node bench/page/views_bench.js [rounds] [webkit|chromium]
//
// BUILD_DIR defaults to ./build. Each round loads the page afresh (the first
// request of each view meets the figures' code cold, as a reader does).
// Without an X display the script runs itself again under xvfb-run.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const ROOT = path.join(__dirname, '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const ROUNDS = Number(process.argv[2] || 3);
const ENGINES = process.argv[3] ? [process.argv[3]] : ['webkit', 'chromium'];
const DRIVER = path.join(__dirname, 'probe', 'views_driver.js');
const KEYS = ['overview', 'speaker', 'place', 'overview with a search', 'speaker with a search', 'place with a search'];

if (ENGINES.includes('webkit') && !process.env.DISPLAY) {
  const again = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -noreset', process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit' });
  process.exit(again.status === null ? 1 : again.status);
}

const { runInWebKit } = require('./lib/webkit_run');
const { viewerText } = require('./lib/viewer_copy');

function median(values) {
  const list = values.filter((v) => typeof v === 'number' && !Number.isNaN(v)).sort((a, b) => a - b);
  if (list.length === 0) return NaN;
  const mid = list.length >> 1;
  return list.length % 2 ? list[mid] : (list[mid - 1] + list[mid]) / 2;
}

// The page's heap after garbage collection: the JS objects, the DOM
// (the embedder's heap) and the typed arrays' backing stores.
async function heapMiB(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const usage = await cdp.send('Runtime.getHeapUsage');
  const mib = (bytes) => bytes / (1024 * 1024);
  return { js: mib(usage.usedSize), all: mib(usage.usedSize + (usage.embedderHeapUsedSize || 0) + (usage.backingStorageSize || 0)) };
}

async function runInChromium(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.route('**/test/driver.js', (route) => route.fulfill({ contentType: 'text/javascript', body: fs.readFileSync(DRIVER) }));
  await context.route((url) => url.pathname === '/viewer.html',
    (route) => route.fulfill({ contentType: 'text/html', body: viewerText('ours', '/test/') }));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  await page.goto('http://solmerand.localhost/viewer.html');
  const phase = (name) => page.waitForFunction((n) => window.__benchPhase === n || window.__benchDone, name, { timeout: 900000, polling: 100 });
  await phase('with');
  const withViews = await heapMiB(cdp);
  await page.evaluate(() => { window.__benchPhase = 'go'; });
  await phase('without');
  const without = await heapMiB(cdp);
  await page.evaluate(() => { window.__benchPhase = 'go'; });
  await page.waitForFunction(() => window.__benchDone, null, { timeout: 900000, polling: 100 });
  const result = await page.evaluate(() => window.__benchResults);
  await context.close();
  if (result.error) throw new Error(result.error);
  result.heap = { with: withViews, without };
  return result;
}

const fmt = (v, digits = 0) => (typeof v === 'number' && !Number.isNaN(v) ? v.toFixed(digits) : '-');

function print(title, runs) {
  console.log('');
  console.log(`${title}, ${runs.length} round(s), medians (ms)`);
  console.log(`${'request -> painted'.padEnd(32)}${'ours'.padStart(8)}${'reference'.padStart(11)}  target`);
  for (const key of KEYS) {
    const ours = median(runs.map((r) => r.ours[key]));
    const ref = median(runs.map((r) => r.reference[key]));
    const target = key.endsWith('search') ? 150 : 100;
    console.log(`${key.padEnd(32)}${fmt(ours).padStart(8)}${fmt(ref).padStart(11)}  <= ${target}: ${ours <= target ? 'met' : 'NOT met'}` +
      `   (all: ${runs.map((r) => fmt(r.ours[key])).join(', ')})`);
  }
  const disagree = runs.flatMap((r) => r.agree).filter(([, shown, total]) => !shown.includes(total.toLocaleString('en-US')));
  console.log(`  both count the same lines: ${disagree.length === 0 ? 'yes' : 'NO: ' + JSON.stringify(disagree)}`);
  const heaps = runs.map((r) => r.heap).filter(Boolean);
  for (const [what, part] of [['JS heap', 'js'], ['JS heap, DOM and buffers', 'all']]) {
    if (heaps.length === 0) break;
    const growth = median(heaps.map((h) => h.with[part] - h.without[part]));
    console.log(`${what}, MiB: with the views visited ${fmt(median(heaps.map((h) => h.with[part])), 1)}, without their data ` +
      `${fmt(median(heaps.map((h) => h.without[part])), 1)}: growth ${fmt(growth, 1)} (<= 15: ${growth <= 15 ? 'met' : 'NOT met'})`);
  }
}

async function main() {
  const load = () => os.loadavg().map((l) => l.toFixed(1)).join(' ');
  console.log(`archive views: ours against a plain computation of the same figures; load average before: ${load()} (${os.cpus().length} CPUs)`);
  const results = {};
  if (ENGINES.includes('webkit')) {
    const host = path.join(BUILD, 'tests', 'shell_test_host');
    results.webkit = [];
    for (let round = 0; round < ROUNDS; round++) {
      results.webkit.push(await runInWebKit(host, 'ours', 'mode=views', 1200000, DRIVER));
      process.stderr.write('.');
    }
  }
  if (ENGINES.includes('chromium')) {
    const { startServer, launchBrowser } = require('../../tests/browser/lib/harness');
    const server = await startServer();
    const browser = await launchBrowser(server.port);
    results.chromium = [];
    try {
      for (let round = 0; round < ROUNDS; round++) {
        results.chromium.push(await runInChromium(browser));
        process.stderr.write('.');
      }
    } finally {
      await browser.close();
      server.stop();
    }
  }
  process.stderr.write('\n');
  if (process.env.BENCH_JSON) fs.writeFileSync(process.env.BENCH_JSON, JSON.stringify(results, null, 1));
  if (results.webkit) print('WebKitGTK (the program\'s web view, through the test host)', results.webkit);
  if (results.chromium) print('Headless Chromium (page_server)', results.chromium);
  console.log(`\nload average after: ${load()}`);
}

main().catch((error) => { console.error(error); process.exit(1); });
