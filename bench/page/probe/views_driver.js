// Loaded first in a copy of the viewer document, in the real program's web
// view (the test host) or in headless Chromium: times the archive's views
// (the overview, the busiest speaker's page, the busiest place's page), from
// the request to the frame after it painted, once the tables are in and the
// page has read every entry; without a search and with one. Beside each, in
// the same page, a straightforward computation of the same figures: every
// stored text parsed again (by the chat-record rules) and counted, each
// after every view of ours has been timed. Reports the figures (ms) through
// the test host, or in
// window.__benchResults.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  const hosted = Boolean(shell && typeof shell.invoke === 'function');
  const QUERY = 'the';
  const VIEWS = [['overview', 'overview'], ['speaker', 'speaker:94'], ['place', 'place:3000']];

  const results = { ours: {}, reference: {}, agree: [] };
  window.__benchResults = results;
  window.__benchDone = false;

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const busy = () => document.getElementById('history_chat').hasAttribute('aria-busy');
  async function settled() {
    while (busy()) await new Promise((resolve) => requestAnimationFrame(resolve));
  }

  // ---- The straightforward computation ------------------------------------

  // Every entry, parsed from its stored text by the page's own chat-record
  // rules (ChatRecord), with its day and hour.
  function entries() {
    const out = [];
    for (let i = 0; history[i] != null; i++) {
      const entry = ChatRecord.parseEntry(history[i]);
      if (entry === null) continue;
      const day = ChatRecord.dayOfTime(history[i].time);
      if (day < 12 || day > 21) continue;
      out.push({ i, entry, day, hour: ChatRecord.hourOfTime(history[i].time), time: Number(history[i].time) });
    }
    return out;
  }

  // Whether the visible name or shown message holds the query, both
  // lower-cased with runs of blanks made one.
  function matches(e, query) {
    if (query === '') return true;
    const text = (s) => ChatRecord.visibleText(s).toLowerCase().replace(/[ \t]+/g, ' ');
    return text(e.entry.name).includes(query) || text(ChatRecord.shownMessage(e.entry.message)).includes(query);
  }

  const counted = (map, key) => map.set(key, (map.get(key) || 0) + 1);
  const ranked = (map) => [...map].sort((a, b) => b[1] - a[1]);

  const reference = {
    overview(query) {
      const cells = new Array(240).fill(0);
      const speakers = new Map();
      const places = new Map();
      let total = 0;
      for (const e of entries()) {
        if (!matches(e, query)) continue;
        cells[(e.day - 12) * 24 + e.hour]++;
        counted(speakers, String(e.entry.id));
        counted(places, String(e.entry.locationId));
        total++;
      }
      return { total, cells, speakers: ranked(speakers), places: ranked(places) };
    },
    speaker(query, id) {
      const all = entries();
      const mine = all.filter((e) => String(e.entry.id) === id && matches(e, query));
      const names = new Map();
      const colours = new Map();
      const places = new Map();
      for (const e of mine) {
        counted(names, e.entry.name);
        counted(colours, e.entry.color);
        counted(places, String(e.entry.locationId));
      }
      const company = new Map();
      for (const e of all) {
        if (String(e.entry.id) === id) continue;
        if (mine.some((m) => String(m.entry.locationId) === String(e.entry.locationId) && Math.abs(m.time - e.time) <= 600)) counted(company, String(e.entry.id));
      }
      return { total: mine.length, names: ranked(names), colours: ranked(colours), places: ranked(places), company: ranked(company), first: mine[0], last: mine[mine.length - 1] };
    },
    place(query, id) {
      const lines = entries().filter((e) => String(e.entry.locationId) === id);
      const scenes = [];
      for (const e of lines) {
        const scene = scenes[scenes.length - 1];
        if (scene && e.time - scene[scene.length - 1].time <= 600) scene.push(e);
        else scenes.push([e]);
      }
      const kept = scenes.filter((scene) => scene.some((e) => matches(e, query)));
      return { total: lines.filter((e) => matches(e, query)).length, scenes: kept.length };
    },
  };

  // ---- Ours ---------------------------------------------------------------

  // Request to the frame after it painted: the view drawn, laid out and shown.
  async function openOurs(value) {
    const start = performance.now();
    ViewState.change({ panel: value });
    await painted();
    const ms = performance.now() - start;
    const shown = document.querySelector(value === 'overview' ? '#archive_panel .panel_selection' : '#archive_panel .panel_facts').textContent;
    ViewState.change({ panel: '' });
    await painted();
    return { ms, shown };
  }

  async function views() {
    while (!Array.isArray(history)) await sleep(50);
    // The tables are in, the search's index built and every entry read.
    while (ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) === null || busy()) await sleep(50);
    await sleep(500);
    // Ours first, every view with and without the query; then the plain
    // computations. These parse every stored text again and leave hundreds
    // of MiB of garbage: in WebKitGTK that brought the web process over the
    // mark where the engine releases its memory, dropping the style and
    // font caches too, so that the next layout restyled and laid out the
    // whole page (2.5 to 7 s) inside a view's timing.
    const timed = [];
    for (const query of ['', QUERY]) {
      ViewState.change({ query });
      await settled();
      await sleep(300);
      for (const [name, value] of VIEWS) {
        const key = name + (query ? ' with a search' : '');
        const ours = await openOurs(value);
        results.ours[key] = ours.ms;
        timed.push({ key, name, value, query, shown: ours.shown });
        await sleep(150);
      }
    }
    for (const { key, name, value, query, shown } of timed) {
      const start = performance.now();
      const figures = value === 'overview' ? reference.overview(query) : reference[name](query, value.split(':')[1]);
      results.reference[key] = performance.now() - start;
      // Both count the same lines.
      results.agree.push([key, shown, figures.total]);
      await sleep(200);
    }
    ViewState.change({ query: '' });
    await settled();
    if (!hosted) {
      // JS heap with every view visited and kept, then without what the
      // views keep (read from outside, in Chromium).
      window.__benchPhase = 'with';
      while (window.__benchPhase === 'with') await sleep(50);
      ArchivePanel.forget();
      ArchiveFigures.forget();
      window.__benchPhase = 'without';
      while (window.__benchPhase === 'without') await sleep(50);
    }
  }

  window.addEventListener('load', () => {
    views().catch((error) => { results.error = String(error && error.stack || error); }).then(() => {
      window.__benchDone = true;
      if (!hosted) return null;
      return shell.invoke('test_report', results).then(() => shell.invoke('test_close', {}));
    });
  });
}());
