#!/usr/bin/env node
'use strict';
// Benchmark of the search field on the real data through page_server in
// headless Chromium, printed beside a plain scan over the stored texts in the
// same run.
//
//   node bench/page/search_bench.js [rounds]     (BUILD_DIR defaults to ./build)
//
// For every prefix of a few queries, as a reader types them:
//   search + counts   the page's search over all 58,120 entries and the
//                     update of the day buttons' counts and the total
//                     (ChatSearch.narrowing, a fresh result each time)
//   plain scan        the same counts by a plain scan: every stored text
//                     parsed, its visible text decoded, lower-cased and
//                     searched
//   to painted        the query applied as after a pause (the search, the
//                     counts and the chosen day's chat redrawn) until the next
//                     frame has been painted
// and once per round:
//   index build       the index built in one go (the page builds it in slices
//                     once the history table has arrived)
//   index heap        JS heap with the index less JS heap without it, each
//                     after a forced garbage collection
//   requests          requests the page made while searching
const path = require('node:path');
const { startServer, launchBrowser } = require('../../tests/browser/lib/harness');

const ROUNDS = Number(process.argv[2] || 3);
const QUERIES = ['captain', 'доктор', 'the tea', 'e', 'zzqx'];

function prefixes() {
  const all = [];
  for (const q of QUERIES) for (let i = 1; i <= q.length; i++) all.push(q.slice(0, i));
  return all;
}

// The plain scan, run in the page: the counts per day of the lines whose
// visible text holds every word of the query, from the stored texts.
function plainScan(query) {
  const words = query.toLowerCase().split(/\s+/).filter((w) => w !== '');
  const by_day = {};
  let total = 0;
  const text = (s) => ChatRecord.visibleText(s).toLowerCase();
  for (let i = 0; history[i] != null; i++) {
    const entry = ChatRecord.parseEntry(history[i]);
    if (entry === null) continue;
    const name = text(entry.name);
    const text_shown = text(ChatRecord.shownMessage(entry.message));
    if (!words.every((w) => name.includes(w) || text_shown.includes(w))) continue;
    const d = ChatRecord.dayOfTime(history[i].time);
    by_day[d] = (by_day[d] || 0) + 1;
    total++;
  }
  return { by_day, total };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function heapUsed(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

async function round(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto('http://solmerand.localhost/');
  await page.waitForFunction(() => Array.isArray(history)
    && ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null, null, { timeout: 180000 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  const withIndex = await heapUsed(cdp);
  await page.evaluate(() => ChatSearch.forget());
  const withoutIndex = await heapUsed(cdp);
  const build = await page.evaluate(() => {
    const start = performance.now();
    ChatSearch.indexOf(DayIndex.current(history, locations, translation));
    return performance.now() - start;
  });
  const before = requests.length;

  const ours = [];
  const plain = [];
  const painted = [];
  for (const prefix of prefixes()) {
    const [a, b, agree] = await page.evaluate(([q, scanSource]) => {
      const scan = new Function('return ' + scanSource)();
      const index = DayIndex.current(history, locations, translation);
      ChatSearch.forget(true);
      let start = performance.now();
      const narrowing = ChatSearch.narrowing(index, q, null, null);
      ChatCounts.showMatches(narrowing === null ? null : narrowing.counts);
      const timeOurs = performance.now() - start;
      start = performance.now();
      const reference = scan(q);
      const timePlain = performance.now() - start;
      return [timeOurs, timePlain, reference.total === (narrowing === null ? 0 : narrowing.counts.total)];
    }, [prefix, plainScan.toString()]);
    if (!agree && /^[a-z ]+$/.test(prefix)) throw new Error(`counts differ for ${prefix}`);
    ours.push(a);
    plain.push(b);
  }
  for (const prefix of prefixes()) {
    painted.push(await page.evaluate((q) => new Promise((resolve) => {
      const field = document.getElementById('search');
      field.value = q;
      // Consecutive prefixes differ, so the field's text always runs a search.
      if (ViewState.current().query === q) throw new Error(`the query is already ${q}`);
      const start = performance.now();
      SearchField.apply();
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
    }), prefix));
  }
  const extra = requests.length - before;
  await context.close();
  return { ours, plain, painted, build, heap: withIndex - withoutIndex, extra };
}

(async () => {
  const server = await startServer();
  const browser = await launchBrowser(server.port);
  const all = { ours: [], plain: [], painted: [], build: [], heap: [], extra: [] };
  try {
    for (let r = 0; r < ROUNDS; r++) {
      const result = await round(browser);
      for (const key of Object.keys(all)) all[key] = all[key].concat(result[key]);
      process.stderr.write(`round ${r + 1}/${ROUNDS} done\n`);
    }
  } finally {
    await browser.close();
    server.stop();
  }
  const ms = (x) => `${x.toFixed(1)} ms`;
  const n = prefixes().length;
  console.log(`search over 58,120 entries, headless Chromium, ${ROUNDS} rounds x ${n} keystrokes (${QUERIES.map((q) => JSON.stringify(q)).join(', ')})`);
  console.log('');
  console.log('                              page search   plain scan');
  console.log(`keystroke: search + counts    ${ms(median(all.ours)).padStart(11)}   ${ms(median(all.plain)).padStart(10)}   (median)`);
  console.log(`                   slowest    ${ms(Math.max(...all.ours)).padStart(11)}   ${ms(Math.max(...all.plain)).padStart(10)}`);
  console.log(`keystroke to painted frame    ${ms(median(all.painted)).padStart(11)}                (median; slowest ${ms(Math.max(...all.painted))})`);
  console.log(`index build, in one go        ${ms(median(all.build)).padStart(11)}`);
  console.log(`JS heap of the index          ${(median(all.heap) / 1048576).toFixed(1).padStart(8)} MiB`);
  console.log(`requests while searching      ${String(Math.max(...all.extra)).padStart(11)}`);
  console.log(`(${path.basename(__filename)}: median over all keystrokes of all rounds)`);
})().catch((error) => { console.error(error); process.exit(1); });
