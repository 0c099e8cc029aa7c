// Loaded first in a copy of the viewer document, inside the real program's
// web view (the test host) or in headless Chromium: times the viewer as a
// reader meets it and reports the figures. The plan comes from the page's
// address: ?mode=chat (start-up, day switches, clicks during filling, filter
// changes, memory pause) or ?mode=transfer&port=N (where start-up goes); in
// the test host, whose start address has no query, from its test_param text
// in the same form. Figures are ms since navigation start or since the action.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  const hosted = Boolean(shell && typeof shell.invoke === 'function');
  let params = new URLSearchParams(location.search);
  let mode = params.get('mode') || 'chat';
  const DAYS = ['13', '14', '15', '16', '17', '18', '19', '20', '21', '12'];
  const INTERRUPTS = [['21', '13', 40], ['13', '16', 120], ['16', '12', 250], ['12', '21', 80], ['21', '17', 180]];
  const FILTER_CHANGES = 2;

  const results = {};
  window.__benchResults = results;
  window.__benchDone = false;

  function report(value) {
    return hosted ? shell.invoke('test_report', value) : Promise.resolve();
  }
  function finish() {
    window.__benchDone = true;
    return report(results).then(() => (hosted ? shell.invoke('test_close', {}) : null));
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // Resolves once the frame after this moment has been painted.
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const content = () => chat_bar.getContentElement();
  const busy = () => document.getElementById('history_chat').hasAttribute('aria-busy');

  // Resolves when the chat holds every line of the last choice, checked once
  // a frame (a page without such a mark is done as soon as its handler returns).
  async function settled() {
    while (busy()) await new Promise((resolve) => requestAnimationFrame(resolve));
  }

  // The longest stretch in which the page thread ran no timer task: a
  // chain of zero-delay timers notes the gaps between its turns.
  function gapProbe() {
    let last = performance.now();
    let longest = 0;
    let on = true;
    const tick = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (on) setTimeout(tick, 0);
    };
    setTimeout(tick, 0);
    return () => { on = false; tick(); return longest; };
  }

  function act(what, value) {
    if (what === 'day') {
      document.querySelector('.deck_button[data-day="' + value + '"]').click();
    } else {
      const select = document.getElementById(what);
      select.value = value;
      select.dispatchEvent(new Event('change'));
    }
  }

  // One choice: ms until its first screen is painted, until all its lines
  // are in and painted, and the longest busy stretch meanwhile.
  async function timeChoice(what, value) {
    const stop = gapProbe();
    const start = performance.now();
    act(what, value);
    await painted();
    const first = performance.now() - start;
    await settled();
    await painted();
    const whole = performance.now() - start;
    return { first, whole, longest: stop() };
  }

  // A second choice due `delay` ms after the first one's first screen: ms
  // from the moment it was due until its own first screen is painted.
  async function timeInterrupt([from, to, delay]) {
    act('day', from);
    await painted();
    const due = performance.now() + delay;
    await new Promise((resolve) => setTimeout(resolve, delay));
    const stillFilling = busy();
    act('day', to);
    await painted();
    const answer = performance.now() - due;
    await settled();
    return { answer, stillFilling };
  }

  async function chatMode() {
    await new Promise((resolve) => {
      const check = () => (document.querySelector('#history_chat .chat_message') ? resolve() : null);
      new MutationObserver(check).observe(document, { childList: true, subtree: true });
      check();
    });
    await painted();
    results.first = performance.now();
    await settled();
    await painted();
    results.firstWhole = performance.now();
    await sleep(300);
    results.days = [];
    for (const d of DAYS) {
      results.days.push(await timeChoice('day', d));
      await sleep(100);
    }
    results.filterOn = [];
    results.filterOff = [];
    for (let i = 0; i < FILTER_CHANGES; i++) {
      results.filterOn.push(await timeChoice('location', '12'));
      results.filterOff.push(await timeChoice('location', '0'));
    }
    results.interrupts = [];
    for (const step of INTERRUPTS) {
      results.interrupts.push(await timeInterrupt(step));
      await sleep(100);
    }
    // Every day has been visited: a pause in which the web process's memory
    // is read from outside.
    await sleep(1000);
    window.__benchPhase = 'memory';
    await report({ mode: 'memory' });
    // The test host's reader waits until the memory holds still (20 s at most).
    await sleep(hosted ? 21000 : 2500);
    window.__benchPhase = 'done';
  }

  function load(url) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      const start = performance.now();
      request.onload = () => resolve({ ms: performance.now() - start, text: request.responseText, status: request.status });
      request.onerror = () => reject(new Error('no response from ' + url));
      request.open('GET', url, true);
      request.send();
    });
  }

  async function transferMode() {
    const port = params.get('port');
    results.scheme = [];
    results.loopback = [];
    let text = null;
    for (let i = 0; i < 3; i++) {
      // A query of its own per request, so that no copy comes from a cache.
      const viaScheme = await load('json/history.json?copy=' + i);
      const viaLoopback = await load('http://127.0.0.1:' + port + '/history.json?copy=' + i);
      if (viaScheme.text.length !== viaLoopback.text.length) throw new Error('the two transfers differ');
      results.scheme.push(viaScheme.ms);
      results.loopback.push(viaLoopback.ms);
      text = viaScheme.text;
      await sleep(200);
    }
    let start = performance.now();
    const table = JSON.parse(text);
    results.tableParse = performance.now() - start;
    start = performance.now();
    let rejected = 0;
    for (const record of table) {
      const cleaned = record.message.replace(/\n/g, '').replace(/\\/g, '\\\\');
      try { JSON.parse(cleaned); } catch { rejected++; }
    }
    results.entriesParse = performance.now() - start;
    results.entriesRejected = rejected;
    // The whole of day 12, as the page draws it, laid out and painted in one step.
    await settled();
    act('day', '12');
    await settled();
    const lines = Array.from(content().children, (line) => line.cloneNode(true));
    content().textContent = '';
    await painted();
    start = performance.now();
    const fragment = document.createDocumentFragment();
    for (const line of lines) fragment.appendChild(line);
    content().appendChild(fragment);
    void content().offsetHeight;
    results.dayLayout = performance.now() - start;
    await painted();
    results.dayPainted = performance.now() - start;
  }

  const planned = hosted && !location.search
    ? shell.invoke('test_param', {}).then((text) => {
      params = new URLSearchParams(text);
      mode = params.get('mode') || 'chat';
    })
    : Promise.resolve();

  window.addEventListener('load', () => planned.then(() => {
    results.mode = mode;
    const work = mode === 'transfer'
      ? (async () => {
        await new Promise((resolve) => {
          const wait = () => (typeof history !== 'undefined' && Array.isArray(history) ? resolve() : setTimeout(wait, 50));
          wait();
        });
        await transferMode();
      })()
      : chatMode();
    return work.catch((error) => { results.error = String(error && error.stack || error); }).then(finish);
  }));
}());
