#!/usr/bin/env node
'use strict';
// Benchmark of the chat display, in both engines, in one run: our page
// scripts against the straightforward implementation in ./reference, each
// loaded fresh per round, figures printed side by side with the targets.
//
//   node bench/page/chat_bench.js [rounds] [webkit|chromium]
//
// BUILD_DIR defaults to ./build. Without an X display the script runs itself
// again under xvfb-run (the program's web view needs one).
//
// Engines: the real program's WebKitGTK web view (the test host serves a
// copy of the viewer document with the probe's driver, bench/page/probe)
// and headless Chromium through page_server (the same copy and driver).
// What the driver times (ms; medians over the rounds, and over the days):
//   start-up       navigation start -> the first screen of day 12 painted,
//                  and -> every line of day 12 in place and painted
//   day switch     click on a day button, the nine other days and back to
//                  12: until the new day's first screen is painted,
//                  until the whole day is in place and painted, and the
//                  longest stretch in which the page thread ran no timer
//                  task meanwhile (what input would wait at most)
//   click during   a day clicked 40 to 250 ms after another day's first
//   filling        screen: from the moment it was due until its own first
//                  screen is painted
//   filter change  location filter to a place on day 12 and back, twice
//   memory         after all ten days have been visited: resident and
//                  proportional set size of the web process (WebKitGTK,
//                  once it holds still; the reading 1 s after the last
//                  click beside it) or renderer (Chromium), and Chromium's
//                  JS heap after GC
// Start-up breakdown (WebKitGTK, our page): json/history.json through the
// scheme handler against the same bytes from a loopback HTTP server, the
// table's parse, the parse of all 58,120 entries, and day 12 laid out and
// painted in one step.
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const ROOT = path.join(__dirname, '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const ROUNDS = Number(process.argv[2] || 3);
const ENGINES = process.argv[3] ? [process.argv[3]] : ['webkit', 'chromium'];

if (ENGINES.includes('webkit') && !process.env.DISPLAY) {
  const again = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -noreset', process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit' });
  process.exit(again.status === null ? 1 : again.status);
}

const { runInWebKit } = require('./lib/webkit_run');

function median(values) {
  const list = values.filter((v) => typeof v === 'number' && !Number.isNaN(v)).sort((a, b) => a - b);
  if (list.length === 0) return NaN;
  const mid = list.length >> 1;
  return list.length % 2 ? list[mid] : (list[mid - 1] + list[mid]) / 2;
}

// A loopback HTTP server with the history table's bytes, for the transfer
// comparison.
function serveTable() {
  const body = fs.readFileSync(path.join(ROOT, 'page', 'json', 'history.json'));
  const server = http.createServer((request, response) => {
    response.writeHead(200, {
      'Content-Type': 'application/json', 'Content-Length': body.length, 'Access-Control-Allow-Origin': '*',
    });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Per-engine summary of the driver's figures of one variant.
function summarise(runs) {
  const all = (pick) => runs.flatMap(pick);
  const choices = all((r) => r.days);
  const filters = all((r) => [...r.filterOn, ...r.filterOff]);
  const interrupts = all((r) => r.interrupts);
  return {
    first: median(runs.map((r) => r.first)),
    firstWhole: median(runs.map((r) => r.firstWhole)),
    dayFirst: median(all((r) => r.days).map((x) => x.first)),
    dayWhole: median(all((r) => r.days).map((x) => x.whole)),
    longest: median(choices.map((x) => x.longest)),
    longestMax: Math.max(...choices.map((x) => x.longest)),
    filterFirst: median(filters.map((x) => x.first)),
    filterWhole: median(filters.map((x) => x.whole)),
    interrupt: median(interrupts.map((x) => x.answer)),
    interruptMax: Math.max(...interrupts.map((x) => x.answer)),
    interruptFilling: interrupts.filter((x) => x.stillFilling).length + '/' + interrupts.length,
    rss: median(runs.map((r) => r.memory && r.memory.rss)),
    pss: median(runs.map((r) => r.memory && r.memory.pss)),
    early: median(runs.map((r) => r.memory && r.memory.early)),
    settledAfter: median(runs.map((r) => r.memory && r.memory.settledAfter)),
    heap: median(runs.map((r) => r.memory && r.memory.heap)),
  };
}

const fmt = (v, digits = 0) => (typeof v === 'number' ? (Number.isNaN(v) ? '-' : v.toFixed(digits)) : String(v));

function printEngine(title, ours, ref, rounds) {
  const rows = [
    ['start-up: navigation -> first screen of day 12 (ms)', 'first', 'ref/ours >= 2', (o, r) => r / o >= 2],
    ['start-up: ... all of day 12 in place (ms)', 'firstWhole'],
    ['day switch: click -> first screen painted (ms)', 'dayFirst', 'ref/ours >= 5', (o, r) => r / o >= 5],
    ['            ... whole day in place and painted (ms)', 'dayWhole', 'ours <= ref', (o, r) => o <= r],
    ['longest page-thread stretch in a switch, median (ms)', 'longest'],
    ['                                     ... longest (ms)', 'longestMax'],
    ['click during filling -> its first screen, median (ms)', 'interrupt', '<= 100', (o) => o <= 100],
    ['                                     ... longest (ms)', 'interruptMax', '<= 100', (o) => o <= 100],
    ['  (second clicks that came while filling)', 'interruptFilling'],
    ['filter change: -> first screen (ms)', 'filterFirst'],
    ['               ... all lines in place (ms)', 'filterWhole'],
    ['memory after all ten days: RSS (MiB)', 'rss', 'ours - ref <= 50', (o, r) => o - r <= 50],
    ['                           PSS (MiB)', 'pss'],
  ];
  if (!Number.isNaN(ours.heap)) rows.push(['                           JS heap after GC (MiB)', 'heap']);
  if (!Number.isNaN(ours.early)) {
    rows.push(['  (RSS 1 s after the last click, MiB)', 'early']);
    rows.push(['  (seconds until it held still)', 'settledAfter']);
  }
  console.log('');
  console.log(`${title}, ${rounds} round(s), medians`);
  console.log(`${''.padEnd(54)}${'ours'.padStart(9)}${'reference'.padStart(11)}${'ref/ours'.padStart(9)}  target`);
  for (const [label, key, target, met] of rows) {
    const o = ours[key];
    const r = ref[key];
    const ratio = typeof o === 'number' && typeof r === 'number' ? fmt(r / o, 2) : '';
    const verdict = met ? `${target}: ${met(o, r) ? 'met' : 'NOT met'}` : '';
    console.log(`${label.padEnd(54)}${fmt(o).padStart(9)}${fmt(r).padStart(11)}${ratio.padStart(9)}  ${verdict}`);
  }
}

async function main() {
  const server = await serveTable();
  const port = server.address().port;
  const results = {};
  try {
    if (ENGINES.includes('webkit')) {
      const host = path.join(BUILD, 'tests', 'shell_test_host');
      const runs = { ours: [], reference: [], transfer: [] };
      for (let round = 0; round < ROUNDS; round++) {
        for (const variant of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
          runs[variant].push(await runInWebKit(host, variant, 'mode=chat'));
          process.stderr.write('.');
        }
        runs.transfer.push(await runInWebKit(host, 'ours', `mode=transfer&port=${port}`));
        process.stderr.write('.');
      }
      results.webkit = runs;
    }
    if (ENGINES.includes('chromium')) {
      const { startServer, launchBrowser } = require('../../tests/browser/lib/harness');
      const { runInChromium } = require('./lib/chromium_run');
      const pageServer = await startServer();
      const browser = await launchBrowser(pageServer.port, ['--js-flags=--expose-gc']);
      const runs = { ours: [], reference: [] };
      try {
        for (let round = 0; round < ROUNDS; round++) {
          for (const variant of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
            runs[variant].push(await runInChromium(browser, variant, 'mode=chat'));
            process.stderr.write('.');
          }
        }
      } finally {
        await browser.close();
        pageServer.stop();
      }
      results.chromium = runs;
    }
  } finally {
    process.stderr.write('\n');
    server.close();
  }
  if (process.env.BENCH_JSON) fs.writeFileSync(process.env.BENCH_JSON, JSON.stringify(results, null, 1));

  console.log(`chat display: ours against bench/page/reference, ${ROUNDS} round(s)`);
  if (results.webkit) {
    const { ours, reference, transfer } = results.webkit;
    printEngine('WebKitGTK (the program\'s web view, through the test host)', summarise(ours), summarise(reference), ROUNDS);
    const m = (key) => median(transfer.map((t) => (Array.isArray(t[key]) ? median(t[key]) : t[key])));
    const scheme = m('scheme');
    const loopback = m('loopback');
    console.log('');
    console.log('WebKitGTK start-up breakdown, our page (ms)');
    console.log(`${'  json/history.json through the scheme handler'.padEnd(54)}${fmt(scheme).padStart(9)}`);
    console.log(`${'  the same bytes from a loopback HTTP server'.padEnd(54)}${fmt(loopback).padStart(9)}` +
      `  scheme/loopback ${fmt(scheme / loopback, 2)} (target <= 1.5: ${scheme / loopback <= 1.5 ? 'met' : 'NOT met'})`);
    console.log(`${'  the table\'s parse (JSON.parse of 23.5 MB)'.padEnd(54)}${fmt(m('tableParse')).padStart(9)}`);
    console.log(`${'  all 58,120 entries parsed (what the reference does)'.padEnd(54)}${fmt(m('entriesParse')).padStart(9)}`);
    console.log(`${'  day 12 laid out in one step'.padEnd(54)}${fmt(m('dayLayout')).padStart(9)}`);
    console.log(`${'  ... and painted'.padEnd(54)}${fmt(m('dayPainted')).padStart(9)}`);
  }
  if (results.chromium) {
    printEngine('Headless Chromium (page_server)', summarise(results.chromium.ours), summarise(results.chromium.reference), ROUNDS);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
