#!/usr/bin/env node
'use strict';
// Benchmark of following a character or a scene, in both engines: the
// all-days results list, a line opened in its day, Back, the query
// language's cost and the JS heap, each printed beside a plain way of doing
// the same, measured in the same page in the same run
// (bench/page/probe/follow_driver.js says what is timed).
//
//   node bench/page/follow_bench.js [rounds] [webkit|chromium]
//
// BUILD_DIR defaults to ./build. Without an X display the script runs itself
// again under xvfb-run (the program's web view needs one).
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const ROOT = path.join(__dirname, '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const ROUNDS = Number(process.argv[2] || 2);
const ENGINES = process.argv[3] ? [process.argv[3]] : ['webkit', 'chromium'];
const DRIVER = path.join(__dirname, 'probe', 'follow_driver.js');

if (ENGINES.includes('webkit') && !process.env.DISPLAY) {
  const again = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -noreset', process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit' });
  process.exit(again.status === null ? 1 : again.status);
}

const median = (values) => {
  const s = values.filter((v) => typeof v === 'number' && !Number.isNaN(v)).sort((a, b) => a - b);
  if (s.length === 0) return NaN;
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (v, digits = 0) => (typeof v === 'number' && !Number.isNaN(v) ? v.toFixed(digits) : '-');

function print(title, runs, listTarget) {
  const all = (pick) => runs.flatMap(pick);
  const dayFirst = median(all((r) => r.days));
  const lists = all((r) => r.list);
  const opens = all((r) => r.open);
  const queries = all((r) => r.queries);
  const listFirst = median(lists.map((l) => l.first));
  console.log('');
  console.log(`${title}, ${runs.length} round(s), medians (ms)`);
  console.log(`${''.padEnd(50)}${'ours'.padStart(9)}${'plain'.padStart(9)}  target`);
  const row = (label, ours, plain, verdict = '') =>
    console.log(`${label.padEnd(50)}${fmt(ours).padStart(9)}${fmt(plain).padStart(9)}  ${verdict}`);
  const met = (ok) => (ok ? 'met' : 'NOT met');
  row('day switch: click -> first screen painted', dayFirst, NaN);
  row('results list: query -> first screen painted', listFirst, median(lists.map((l) => l.plain)),
    `<= ${listTarget}: ${met(listFirst <= listTarget)}`);
  const queryNames = [...new Set(lists.map((l) => l.query))];
  for (const query of queryNames) {
    const of = lists.filter((l) => l.query === query);
    row(`  ${query.length > 28 ? query.slice(0, 27) + '~' : query} (${of[0].items} items)`.padEnd(33) + ' first/whole',
      median(of.map((l) => l.first)), median(of.map((l) => l.plain)),
      `whole ${Number.isNaN(median(of.map((l) => l.whole))) ? 'not within 30 s' : fmt(median(of.map((l) => l.whole)))}`);
  }
  const openTarget = 1.5 * dayFirst;
  for (const fraction of [...new Set(opens.map((o) => o.fraction))]) {
    const of = opens.filter((o) => o.fraction === fraction);
    const first = median(of.map((o) => o.first));
    const drift = Math.max(...of.map((o) => o.drift));
    row(`open in context, line at ${Math.round(fraction * 100)} % of ${of[0].day} Nov.`, first, median(of.map((o) => o.plainOpen)),
      `<= 1.5 x switch (${fmt(openTarget)}): ${met(first <= openTarget)}; moved ${fmt(drift, 1)} px (<= 2: ${met(drift <= 2)})`);
  }
  const back = median(opens.map((o) => o.back));
  row('back: -> the narrowed view at its place', back, median(opens.map((o) => o.plainBack)),
    `<= switch (${fmt(dayFirst)}): ${met(back <= dayFirst)}`);
  console.log(`${''.padEnd(50)}${'ops'.padStart(9)}${'plain'.padStart(9)}`);
  for (const pair of [...new Set(queries.map((q) => q.operators))]) {
    const of = queries.filter((q) => q.operators === pair);
    const ops = median(of.map((q) => q.withOperators));
    const plain = median(of.map((q) => q.plainTime));
    console.log(`${`  ${pair} vs ${of[0].plain}`.padEnd(50)}${fmt(ops, 1).padStart(9)}${fmt(plain, 1).padStart(9)}  ` +
      `ratio ${fmt(ops / plain, 2)} (<= 2: ${met(ops / plain <= 2)})`);
  }
  const before = median(runs.map((r) => r.heapBefore));
  if (!Number.isNaN(before)) {
    const most = lists.reduce((a, b) => (b.heap > a.heap ? b : a));
    console.log(`JS heap after GC: day 12 ${fmt(before, 1)} MiB; with a list at most ${fmt(most.heap, 1)} MiB ` +
      `(${most.query}, ${most.items} items): +${fmt(most.heap - before, 1)} MiB (<= 20: ${met(most.heap - before <= 20)})`);
  }
}

async function main() {
  const results = {};
  if (ENGINES.includes('webkit')) {
    const { runInWebKit } = require('./lib/webkit_run');
    const host = path.join(BUILD, 'tests', 'shell_test_host');
    results.webkit = [];
    for (let round = 0; round < ROUNDS; round++) {
      results.webkit.push(await runInWebKit(host, 'ours', 'mode=follow', 1800000, DRIVER));
      process.stderr.write('.');
    }
  }
  if (ENGINES.includes('chromium')) {
    const { startServer, launchBrowser } = require('../../tests/browser/lib/harness');
    const { runInChromium } = require('./lib/chromium_run');
    const server = await startServer();
    const browser = await launchBrowser(server.port, ['--js-flags=--expose-gc', '--enable-precise-memory-info']);
    results.chromium = [];
    try {
      for (let round = 0; round < ROUNDS; round++) {
        results.chromium.push(await runInChromium(browser, 'ours', 'mode=follow', DRIVER));
        process.stderr.write('.');
      }
    } finally {
      await browser.close();
      server.stop();
    }
  }
  process.stderr.write('\n');
  if (process.env.BENCH_JSON) fs.writeFileSync(process.env.BENCH_JSON, JSON.stringify(results, null, 1));
  console.log('following a character or a scene: ours against a plain way in the same page');
  if (results.webkit) print('WebKitGTK (the program\'s web view, through the test host)', results.webkit, 100);
  if (results.chromium) print('Headless Chromium (page_server)', results.chromium, 50);
}

main().catch((error) => { console.error(error); process.exit(1); });
