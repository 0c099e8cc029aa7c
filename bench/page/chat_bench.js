#!/usr/bin/env node
'use strict';
// Benchmark of the chat display: our page scripts against the straightforward
// implementation in ./reference, both on the real data through page_server in
// headless Chromium, printed side by side.
//
//   node bench/page/chat_bench.js [rounds]      (BUILD_DIR defaults to ./build;
//                                                BENCH_DATA_DIR=dir serves the
//                                                three tables from dir instead)
//
// Each round loads the page once per variant (alternating) and measures:
//   first drawing  navigation start -> the first chat lines painted
//   day switch     click on a day button, for the nine other days and back
//                  to 12 (first visit of each day): until the handler has
//                  returned, and until the next frame has been painted
//   day revisit    the same ten clicks again
//   filter change  location filter to a place on day 12, and back to "-",
//                  three times
//   engine alone   what no page script can avoid on a day switch: the old
//                  lines taken out and the new day's lines, parsed beforehand
//                  (copies of what the page drew), put in with one call;
//                  the reference's time divided by this is the best ratio
//                  any implementation drawing the same lines can reach
//   JS heap        used JS heap after load and a forced garbage collection
// Figures are medians over the rounds (day switches and filter changes: over
// all of them).
const fs = require('node:fs');
const path = require('node:path');
const { startServer, launchBrowser } = require('../../tests/browser/lib/harness');

const ROUNDS = Number(process.argv[2] || 3);
const REFERENCE = path.join(__dirname, 'reference');
const FILTER_CHANGES = 3;
const DAYS = ['13', '14', '15', '16', '17', '18', '19', '20', '21', '12'];

// Installed before the page's scripts: notes when the first chat line has
// been painted, in ms since navigation start.
function watchFirstDrawing() {
  window.__firstDrawn = null;
  new MutationObserver((changes, observer) => {
    if (!document.querySelector('#history_chat .chat_message')) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.__firstDrawn = performance.now(); }, 0));
  }).observe(document, { childList: true, subtree: true });
}

// Runs action in the page and resolves to { script, frame }: the ms until the
// page's handler has returned, and until the next frame after it has been
// painted (the handler, then the engine's style, layout and paint).
function timeInPage(page, action, argument) {
  return page.evaluate(([source, arg]) => new Promise((resolve) => {
    const act = new Function('arg', source);
    const start = performance.now();
    act(arg);
    const script = performance.now() - start;
    requestAnimationFrame(() => setTimeout(() => resolve({ script, frame: performance.now() - start }), 0));
  }), [action, argument]);
}

const CLICK_DAY = "document.querySelector('.deck_button[data-day=\"' + arg + '\"]').click();";
const SET_LOCATION = "const s = document.getElementById('location'); s.value = arg; s.dispatchEvent(new Event('change'));";

// Swaps, for each day, the chat's lines for ready-made copies of that day's
// lines: only the engine's work (taking the old lines out, style, layout,
// paint) is left in the timed part.
const SWAP_IN_COPIES = "const content = chat_bar.getContentElement(); content.textContent = ''; content.appendChild(window.__copies);";

async function engineAlone(page) {
  const swaps = [];
  for (let i = 0; i < DAYS.length; i++) {
    await page.evaluate(([day, before]) => {
      document.querySelector(`.deck_button[data-day="${day}"]`).click();
      const copies = document.createDocumentFragment();
      for (const line of chat_bar.getContentElement().children) copies.appendChild(line.cloneNode(true));
      window.__copies = copies;
      document.querySelector(`.deck_button[data-day="${before}"]`).click();
    }, [DAYS[i], DAYS[(i + DAYS.length - 1) % DAYS.length]]);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
    swaps.push(await timeInPage(page, SWAP_IN_COPIES));
  }
  return swaps;
}

async function measure(browser, variant) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  if (variant === 'reference') {
    for (const name of ['main.js', 'history.js']) {
      const body = fs.readFileSync(path.join(REFERENCE, name), 'utf8');
      await context.route(`**/js/${name}`, (route) => route.fulfill({ contentType: 'text/javascript', body }));
    }
  }
  if (process.env.BENCH_DATA_DIR) {
    for (const name of ['translate', 'locations', 'history']) {
      const body = fs.readFileSync(path.join(process.env.BENCH_DATA_DIR, `${name}.json`));
      await context.route(`**/json/${name}.json`, (route) => route.fulfill({ contentType: 'application/json', body }));
    }
  }
  await context.addInitScript(watchFirstDrawing);
  const page = await context.newPage();
  await page.goto('http://solmerand.localhost/');
  await page.waitForFunction(() => window.__firstDrawn !== null, null, { timeout: 300000, polling: 50 });
  const result = { first: await page.evaluate(() => window.__firstDrawn), days: [], revisits: [] };

  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  result.heap = (await cdp.send('Runtime.getHeapUsage')).usedSize;

  for (const d of DAYS) result.days.push(await timeInPage(page, CLICK_DAY, d));
  for (const d of DAYS) result.revisits.push(await timeInPage(page, CLICK_DAY, d));
  result.filterOn = [];
  result.filterOff = [];
  for (let i = 0; i < FILTER_CHANGES; i++) {
    result.filterOn.push(await timeInPage(page, SET_LOCATION, '12'));
    result.filterOff.push(await timeInPage(page, SET_LOCATION, '0'));
  }
  if (variant === 'ours') result.engine = await engineAlone(page);
  await context.close();
  return result;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

async function main() {
  const server = await startServer();
  const browser = await launchBrowser(server.port, ['--js-flags=--expose-gc']);
  const runs = { ours: [], reference: [] };
  try {
    for (let round = 0; round < ROUNDS; round++) {
      for (const variant of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
        runs[variant].push(await measure(browser, variant));
        process.stderr.write('.');
      }
    }
  } finally {
    process.stderr.write('\n');
    await browser.close();
    server.stop();
  }

  const summary = {};
  for (const [variant, list] of Object.entries(runs)) {
    const timed = (pick) => ({
      script: median(list.flatMap(pick).map((x) => x.script)),
      frame: median(list.flatMap(pick).map((x) => x.frame)),
    });
    const day = timed((r) => r.days);
    const revisit = timed((r) => r.revisits);
    const filterOn = timed((r) => r.filterOn);
    const filterOff = timed((r) => r.filterOff);
    summary[variant] = {
      first: median(list.map((r) => r.first)),
      dayScript: day.script, dayFrame: day.frame,
      revisitScript: revisit.script, revisitFrame: revisit.frame,
      filterOnScript: filterOn.script, filterOnFrame: filterOn.frame,
      filterOffScript: filterOff.script, filterOffFrame: filterOff.frame,
      heap: median(list.map((r) => r.heap)) / (1024 * 1024),
    };
    if (variant === 'ours') {
      const engine = timed((r) => r.engine);
      summary.engine = { script: engine.script, frame: engine.frame };
    }
  }
  const rows = [
    ['navigation -> first drawn chat (ms)', 'first'],
    ['day switch, median of 10 days: handler (ms)', 'dayScript'],
    ['                 ... to next painted frame (ms)', 'dayFrame'],
    ['day switch again, median: handler (ms)', 'revisitScript'],
    ['                 ... to next painted frame (ms)', 'revisitFrame'],
    ['filter change, place on day 12: handler (ms)', 'filterOnScript'],
    ['                 ... to next painted frame (ms)', 'filterOnFrame'],
    ['filter change, back to "-": handler (ms)', 'filterOffScript'],
    ['                 ... to next painted frame (ms)', 'filterOffFrame'],
    ['JS heap after load (MiB)', 'heap'],
  ];
  console.log(`chat display, ${ROUNDS} round(s), medians`);
  console.log(`${''.padEnd(48)}${'ours'.padStart(10)}${'reference'.padStart(12)}${'ref/ours'.padStart(10)}`);
  for (const [label, key] of rows) {
    const ours = summary.ours[key];
    const ref = summary.reference[key];
    console.log(`${label.padEnd(48)}${ours.toFixed(1).padStart(10)}${ref.toFixed(1).padStart(12)}${(ref / ours).toFixed(2).padStart(10)}`);
  }
  // Every day has been drawn twice before these swaps, so they are set
  // beside the reference's second visits.
  const engine = summary.engine;
  const ref = summary.reference;
  console.log('');
  console.log('engine alone, same lines parsed beforehand, median of 10 days,');
  console.log('beside the reference\'s second visits:');
  console.log(`${'  swap call (ms)'.padEnd(48)}${engine.script.toFixed(1).padStart(10)}${ref.revisitScript.toFixed(1).padStart(12)}${(ref.revisitScript / engine.script).toFixed(2).padStart(10)}`);
  console.log(`${'  ... to next painted frame (ms)'.padEnd(48)}${engine.frame.toFixed(1).padStart(10)}${ref.revisitFrame.toFixed(1).padStart(12)}${(ref.revisitFrame / engine.frame).toFixed(2).padStart(10)}`);
}

main().catch((error) => { console.error(error); process.exit(1); });
