'use strict';
// The line count beside the filters ("8,402 lines") shows with the first
// screen of the chat, on the real tables, while the search's index is still
// to be built: the count is read in the same task that puts the first lines
// in (a mutation observer's callback runs before the next frame), with the
// index's build held back until the test lets it go, at the start and for
// days and filters chosen before the index is in. Once it is in, the count
// stays the same.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { Chat } = require('../oracle/expected_chat');
const { chatSettled } = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const chat = Chat.load();
const format = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');

// Runs in the page before its scripts. The search module's build of the
// index is held until window.releaseIndex() (the real build, called late);
// the first time the chat's content gets lines for a view (day and
// filters), what the page shows then is recorded in window.firstScreens.
function watchFirstScreens() {
  let held = null;
  let search;
  Object.defineProperty(window, 'ChatSearch', {
    configurable: true,
    get: () => search,
    set(value) {
      const build = value.buildSoon;
      value.buildSoon = function () { held = () => build.apply(value, arguments); };
      search = value;
    },
  });
  window.releaseIndex = () => { if (held !== null) held(); held = null; };
  window.firstScreens = [];
  let last = null;
  const observer = new MutationObserver((records) => {
    const content = document.querySelector('#history_chat .simplebar-content');
    if (content === null || !records.some((r) => r.target === content && r.addedNodes.length > 0)) return;
    const lines = content.querySelectorAll(':scope > .chat_message');
    const state = ViewState.current();
    const view = [state.day, state.location, state.player].join('|');
    if (lines.length === 0 || view === last) return;
    last = view;
    window.firstScreens.push({
      day: state.day,
      lines: Array.from(lines, (l) => l.firstElementChild.textContent).slice(0, 5),
      count: document.getElementById('line_count').textContent,
      indexReady: ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null,
    });
  });
  document.addEventListener('DOMContentLoaded', () => observer.observe(document.body, { childList: true, subtree: true }));
}

const screens = (page) => page.evaluate(() => window.firstScreens);
const waitForScreens = (page, n) => page.waitForFunction((count) => window.firstScreens.length >= count, n, { timeout: 120000 });

// What the first screen of a day under a player filter must hold.
function expected(day, player = '0') {
  const lines = chat.lines(day, { player });
  const ofDay = chat.lines(day).length;
  const unit = ofDay === 1 ? ' line' : ' lines';
  return {
    day,
    lines: lines.slice(0, 5).map((e) => e.text),
    count: player === '0' ? format(ofDay) + unit : `${format(lines.length)} of ${format(ofDay)}${unit}`,
    indexReady: false,
  };
}

test('the line count shows in the same frame as the first lines, before the search\'s index is built', async (t) => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.addInitScript(watchFirstScreens);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.url('/'));

  await t.test('the start: day 12, "8,402 lines" with its first lines', async () => {
    await waitForScreens(page, 1);
    const [first] = await screens(page);
    assert.deepEqual(first, expected(12));
    assert.equal(first.count, '8,402 lines');
  });
  // [what, how it is chosen, the day, the player filter]
  const choices = [
    ['another day', () => page.click('.deck_button[data-day="15"]'), 15, '0'],
    ['a speaker on that day', () => page.selectOption('#player', '7'), 15, '7'],
    ['another day with the speaker still chosen', () => page.click('.deck_button[data-day="18"]'), 18, '7'],
    ['the filter taken off', () => page.selectOption('#player', '0'), 18, '0'],
  ];
  for (const [what, choose, day, player] of choices) {
    await t.test(`${what}, before the index is in: ${day} Nov.`, async () => {
      const before = (await screens(page)).length;
      await choose();
      await waitForScreens(page, before + 1);
      const seen = (await screens(page))[before];
      assert.deepEqual(seen, expected(day, player));
    });
  }
  await t.test('once the index is in, the count stays what it was', async () => {
    await chatSettled(page);
    const shown = await page.textContent('#line_count');
    await page.evaluate(() => window.releaseIndex());
    await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null,
      null, { timeout: 120000 });
    assert.equal(await page.textContent('#line_count'), shown);
    assert.equal(shown, expected(18).count);
  });
  assert.deepEqual(errors, []);
  await context.close();
});
