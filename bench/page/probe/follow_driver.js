// Loaded first in a copy of the viewer document (the real program's web view
// through the test host, or headless Chromium): times following a character
// or a scene, each beside a plain way of doing the same in the same page,
// and reports the figures (ms):
//   day switch      click on a day button -> its first screen painted
//   results list    a query applied with the all-days list shown -> the
//                   list's first screen painted, and -> the whole list (if
//                   it comes within 30 s; the items in by then); the plain
//                   way: every item's markup made and put in at once
//   open in context a line of the longest day (near its start, middle and
//                   end), from the day narrowed to its speaker -> the line
//                   painted in the middle of the chat, and how far it moves
//                   on screen while the day fills; plain: the whole day put
//                   in at once and scrolled to the line
//   back            -> the narrowed view painted, its lines where they stood;
//                   plain: the narrowed lines put in at once and scrolled
//   query cost      a query with operators against a plain one of the same
//                   length (the search and counts, ChatSearch.narrowing)
//   heap            JS heap after GC, where the engine lets the page force
//                   one: day 12 without a query, and with each list
(function () {
  'use strict';
  const shell = window.__SHELL__;
  const hosted = Boolean(shell && typeof shell.invoke === 'function');
  const WHOLE_MS = 30000; // how long a list is given to be filled
  const PLAIN_MAX_HITS = 10000; // the plain list is timed up to this many hits
  const DAYS = ['13', '14', '15', '16', '17', '18', '19', '20', '21', '12'];
  // [with operators, plain words of the same length]
  const QUERY_PAIRS = [
    ['from:edmund tea', 'edmund said tea'],
    ['in:Bridge -tea', 'the bridge tea'],
    ['day:15-17 captain', 'fifteen captains'],
    ['time:20-22 is:action', 'twenty two an action'],
    ['"the captain" -from:edmund', 'the captain and edmund said'],
  ];

  const results = {};
  window.__benchResults = results;
  window.__benchDone = false;

  const report = (value) => (hosted ? shell.invoke('test_report', value) : Promise.resolve());
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const chatBusy = () => document.getElementById('history_chat').hasAttribute('aria-busy');
  const list = () => document.getElementById('results_list');
  const listBusy = () => list() !== null && list().hasAttribute('aria-busy');
  const index = () => DayIndex.current(history, locations, translation);
  async function until(test, limit = 600000) {
    const start = performance.now();
    while (!test()) {
      if (performance.now() - start > limit) throw new Error('waited too long');
      await frame();
    }
  }
  const median = (values) => {
    const s = values.filter((v) => typeof v === 'number').sort((a, b) => a - b);
    return s.length === 0 ? NaN : (s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2);
  };

  function heap() {
    if (typeof window.gc !== 'function' || !performance.memory) return NaN;
    window.gc();
    window.gc();
    return performance.memory.usedJSHeapSize / 1048576;
  }

  // A box where the plain ways draw: the chat's size, over the page.
  function plainBox() {
    const chat = document.getElementById('history_chat').getBoundingClientRect();
    const box = document.createElement('div');
    box.style.cssText = `position:fixed;left:${chat.left}px;top:${chat.top}px;width:${chat.width}px;height:300px;` +
      'overflow:auto;z-index:50;background:#f3ead2;text-align:left';
    document.body.appendChild(box);
    return box;
  }

  function lineOf(ix, i, mark) {
    const entry = DayIndex.entry(ix, i);
    if (entry === null) return null;
    const markup = ChatRecord.lineMarkup(entry, ix.history[i].time, ix.labels).markup;
    return `<div class="chat_message">${mark ? mark(markup) : markup}</div>`;
  }

  // The plain list: the same hits and context lines, every item's markup made
  // and put in at once; ms until painted.
  async function plainList(query) {
    const start = performance.now();
    const ix = index();
    const search = ChatSearch.narrowing(ix, query, null, null);
    const parts = [];
    let day = 0;
    const shown = new Set();
    const isHit = (r) => search.matches(r) && search.passes(r);
    // The line before or after r in its place that day: a walk through the day.
    const neighbour = (r, step) => {
      const records = DayIndex.recordsOf(ix, search.day(r));
      const place = DayIndex.entry(ix, r).locationId;
      for (let k = records.indexOf(r) + step; k >= 0 && k < records.length; k += step) {
        const e = DayIndex.entry(ix, records[k]);
        if (e !== null && String(e.locationId) === String(place)) return records[k];
      }
      return -1;
    };
    for (const r of search.records) {
      if (!search.passes(r) || DayIndex.entry(ix, r) === null) continue;
      if (search.day(r) !== day) {
        day = search.day(r);
        shown.clear();
        parts.push(`<div class="result_day">${day} of Nov. ${search.counts.by_day[day]} lines</div>`);
      }
      const before = neighbour(r, -1);
      if (before >= 0 && !shown.has(before) && !isHit(before)) parts.push(lineOf(ix, before, null));
      parts.push(lineOf(ix, r, search.mark));
      shown.add(r);
      const after = neighbour(r, 1);
      if (after >= 0 && !shown.has(after) && !isHit(after)) {
        parts.push(lineOf(ix, after, null));
        shown.add(after);
      }
    }
    const box = plainBox();
    box.innerHTML = parts.join('');
    await painted();
    const ms = performance.now() - start;
    box.remove();
    return ms;
  }

  // Lines in the plain box, scrolled so that element k (or a scroll
  // position) shows; ms until painted.
  async function plainLines(records, centre, scroll) {
    const start = performance.now();
    const ix = index();
    const box = plainBox();
    box.innerHTML = records.map((r) => lineOf(ix, r, null) || '').join('');
    if (centre >= 0) {
      const line = box.children[centre];
      box.scrollTop = line.offsetTop - box.clientHeight / 2 + line.offsetHeight / 2;
    } else {
      box.scrollTop = scroll;
    }
    await painted();
    const ms = performance.now() - start;
    box.remove();
    return ms;
  }

  function apply(query) {
    document.getElementById('search').value = query;
    SearchField.apply();
  }

  async function daySwitches() {
    const times = [];
    for (const d of DAYS) {
      const start = performance.now();
      document.querySelector(`.deck_button[data-day="${d}"]`).click();
      await painted();
      times.push(performance.now() - start);
      await until(() => !chatBusy());
      await sleep(100);
    }
    return times;
  }

  async function resultsList(queries) {
    apply('tea');
    await until(() => !chatBusy());
    ViewState.change({ results: true });
    await until(() => list() !== null && !list().hidden && !listBusy());
    const runs = [];
    for (const query of queries) {
      await sleep(200);
      const start = performance.now();
      apply(query);
      await painted();
      const first = performance.now() - start;
      const items = document.querySelectorAll('#results_list .simplebar-content > *').length;
      if (list().hidden || items === 0) throw new Error(`no list for ${query}`);
      // The whole list, or as much of it as comes within WHOLE_MS.
      while (listBusy() && performance.now() - start < WHOLE_MS) await frame();
      await painted();
      const whole = listBusy() ? NaN : performance.now() - start;
      const count = document.querySelectorAll('#results_list .simplebar-content > *').length;
      const heapNow = heap();
      await sleep(200);
      // The plain way takes minutes past some 10,000 hits: not timed there.
      const plain = ChatSearch.narrowing(index(), query, null, null).counts.total <= PLAIN_MAX_HITS ? await plainList(query) : NaN;
      runs.push({ query, first, whole, plain, items: count, firstItems: items, heap: heapNow });
    }
    return runs;
  }

  // The current line's top on screen and whether it stands over the
  // chat's middle.
  function currentLine() {
    const line = document.querySelector('#history_chat .current_line');
    if (line === null) return null;
    const box = chat_view.scroller().getBoundingClientRect();
    const rect = line.getBoundingClientRect();
    const middle = box.top + box.height / 2;
    return { top: rect.top, middle: rect.top <= middle + 1 && rect.bottom >= middle - 1 };
  }

  async function openAndBack(fraction) {
    const ix = index();
    let longest = 12;
    for (let d = 12; d <= 21; d++) if (DayIndex.recordsOf(ix, d).length > DayIndex.recordsOf(ix, longest).length) longest = d;
    const records = DayIndex.recordsOf(ix, longest);
    let k = Math.floor(records.length * fraction);
    while (DayIndex.entry(ix, records[k]) === null) k++;
    const record = records[k];
    const speaker = String(DayIndex.entry(ix, record).id);
    // The day narrowed to the line's speaker, the line in view.
    document.querySelector(`.deck_button[data-day="${longest}"]`).click();
    ViewState.change({ day: longest, player: speaker });
    await until(() => !chatBusy());
    await painted();
    const position = chat_view.positionOfRecord(record);
    const scroller = chat_view.scroller();
    const line = chat_view.lineAt(position);
    scroller.scrollTop = Math.max(0, ChatRenderer.offsetIn(scroller, line) - 100);
    await painted();
    await sleep(300);
    const saved = scroller.scrollTop;
    // Where the line stands in the box: Back must put it there again. (The
    // scroll position itself may differ by a few pixels where lines above
    // it stand at a guessed height, skipped out of sight.)
    const standing = () => {
      const at = chat_view.positionOfRecord(record);
      const shown = at < 0 ? null : chat_view.lineAt(at);
      return shown === null ? NaN : shown.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    };
    const stood = standing();
    const narrowed = records.filter((r) => { const e = DayIndex.entry(ix, r); return e !== null && String(e.id) === speaker; });

    let start = performance.now();
    OpenLine.openIndex(record, { focus: false });
    let first = NaN;
    let top = null;
    let drift = 0;
    for (;;) {
      await frame();
      const now = currentLine();
      if (Number.isNaN(first) && now !== null && now.middle) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        first = performance.now() - start;
        top = currentLine().top;
      } else if (top !== null && now !== null) {
        drift = Math.max(drift, Math.abs(now.top - top));
      }
      if (!Number.isNaN(first) && !chatBusy()) break;
      if (performance.now() - start > 120000) throw new Error('the opened line never stood in the middle');
    }
    await sleep(300);
    start = performance.now();
    ViewHistory.back();
    await until(() => ViewState.current().line === '' && Math.abs(standing() - stood) <= 2, 60000).catch((error) => {
      throw new Error(`${error.message} for Back at ${fraction}: line "${ViewState.current().line}", the line at ` +
        `${standing()} px against ${stood}, scroll ${chat_view.scroller().scrollTop} against ${saved}`);
    });
    await painted();
    const back = performance.now() - start;
    await until(() => !chatBusy());
    await sleep(200);
    const plainOpen = await plainLines(records, records.indexOf(record), 0);
    await sleep(100);
    const plainBack = await plainLines(narrowed, -1, saved);
    ViewState.change({ player: '0' });
    await until(() => !chatBusy());
    return { fraction, day: longest, first, drift, back, plainOpen, plainBack };
  }

  function queryCost() {
    const ix = index();
    const time = (query) => {
      const times = [];
      for (let i = 0; i < 5; i++) {
        ChatSearch.forget(true);
        const start = performance.now();
        ChatSearch.narrowing(ix, query, null, null);
        times.push(performance.now() - start);
      }
      return median(times);
    };
    return QUERY_PAIRS.map(([operators, plain]) => ({ operators, plain, withOperators: time(operators), plainTime: time(plain) }));
  }

  // The names of the `count` speakers with the most lines (each by the name
  // most of their lines carry).
  function busiest(count) {
    const ix = index();
    const lines = new Map();
    for (let i = 0; i < ix.history.length; i++) {
      const entry = DayIndex.entry(ix, i);
      if (entry === null) continue;
      const id = String(entry.id);
      if (!lines.has(id)) lines.set(id, { count: 0, names: new Map() });
      const speaker = lines.get(id);
      speaker.count++;
      speaker.names.set(entry.name, (speaker.names.get(entry.name) || 0) + 1);
    }
    return Array.from(lines.values()).sort((a, b) => b.count - a.count).slice(0, count)
      .map((speaker) => Array.from(speaker.names).sort((a, b) => b[1] - a[1])[0][0]);
  }

  async function follow() {
    await until(() => Array.isArray(history) && ChatSearch.readyIndex(index()) !== null && !chatBusy());
    await sleep(500);
    results.days = await daySwitches();
    results.heapBefore = heap();
    const speakers = busiest(5);
    results.list = await resultsList(['e', ...speakers.map((name) => `from:"${name}"`), 'tea', 'captain']);
    apply('');
    ViewState.change({ results: false });
    await until(() => !chatBusy());
    results.open = [];
    for (const fraction of [0.03, 0.5, 0.97]) results.open.push(await openAndBack(fraction));
    results.queries = queryCost();
  }

  window.addEventListener('load', () => follow()
    .catch((error) => { results.error = String(error && error.stack || error); })
    .then(() => {
      window.__benchDone = true;
      return report(results).then(() => (hosted ? shell.invoke('test_close', {}) : null));
    }));
}());
