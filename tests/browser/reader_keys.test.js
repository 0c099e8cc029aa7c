'use strict';
// The page with the keyboard only: a table of keys, pressed where a reader
// presses them, and what each reaches; every Tab stop acts and shows a clear
// focus ring; the list of keys ("?") names every key of the table.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { openSession, BUILD } = require('./lib/harness');
const { openReader, oracle } = require('./fixtures/reader_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

// What the keys reach: the view, the look, the open dialog, the focus and
// the chat's current line.
function snapshot(page) {
  return page.evaluate(() => {
    const focus = document.activeElement;
    let where = focus === document.body || focus === null ? 'page' : focus.id || focus.className;
    if (focus && focus.classList.contains('deck_button')) where = `day ${focus.dataset.day}`;
    if (focus && focus.classList.contains('simplebar-content-wrapper')) where = 'chat';
    const current = document.querySelector('#history_chat .current_line');
    const dialog = PageDialog.current();
    return {
      day: ViewState.current().day,
      layout: ViewState.current().layout,
      size: ViewState.current().text_size,
      dialog: dialog ? dialog.box.id : '',
      focus: where,
      current: current ? current.textContent.slice(0, 40) : '',
      field: document.getElementById('search').value,
    };
  });
}

const FOCUS = {
  page: (page) => page.evaluate(() => document.activeElement.blur()),
  chat: (page) => page.focus('#history_chat .simplebar-content-wrapper'),
  search: (page) => page.focus('#search'),
};

test('keys and what they reach', async (t) => {
  const opened = await openReader(session);
  const { page } = opened;
  const chat = oracle();
  const first15 = chat.lines(15)[0].text.slice(0, 40);
  const last15 = chat.lines(15).at(-1).text.slice(0, 40);
  // [what, where the focus is first (or null: where the row before left it), keys, what changes]
  const rows = [
    ['Right from the page: the next day', 'page', ['ArrowRight'], { day: 13, focus: 'page' }],
    ['Right on a day button: the next day, the focus follows it', 'day 13', ['ArrowRight'], { day: 14, focus: 'day 14' }],
    ['End on a day button: the last day', null, ['End'], { day: 21, focus: 'day 21' }],
    ['Home on a day button: the first day', null, ['Home'], { day: 12, focus: 'day 12' }],
    ['Enter on a day button: its day', 'day 15', ['Enter'], { day: 15, focus: 'day 15' }],
    ['Down in the chat: the first line becomes the current line', 'chat', ['ArrowDown'], { current: first15, focus: 'chat' }],
    ['End in the chat: the last line of the day', null, ['End'], { current: last15, day: 15 }],
    ['Home in the chat: the first line', null, ['Home'], { current: first15, day: 15 }],
    ['K in the chat: keep the current line, the note field focused', null, ['k'], { dialog: 'keep_dialog', focus: 'keep_note' }],
    ['Esc: the dialog closes, the focus back in the chat', null, ['Escape'], { dialog: '', focus: 'chat' }],
    ['?: the list of keys', 'page', ['?'], { dialog: 'key_help' }],
    ['keys of the page wait while a dialog is open', null, ['ArrowRight', 'l'], { dialog: 'key_help', day: 15, layout: 'designed' }],
    ['Esc: it closes', null, ['Escape'], { dialog: '' }],
    ['L: the reader layout', 'page', ['l'], { layout: 'reader' }],
    ['Ctrl+Plus: larger text', null, ['Control+Equal'], { size: 18 }],
    ['Ctrl+Minus twice: smaller text', null, ['Control+Minus', 'Control+Minus'], { size: 14 }],
    ['Ctrl+0: the first size again', null, ['Control+0'], { size: 16 }],
    ['Right, then Alt+Left: the day back, the look left as it is', 'page', ['ArrowRight', 'Alt+ArrowLeft'], { day: 15, layout: 'reader', size: 16 }],
    ['L: the layout as designed', null, ['l'], { layout: 'designed' }],
    ['Ctrl+S: the save dialog, its first format focused', 'page', ['Control+s'], { dialog: 'save_dialog' }],
    ['Esc: it closes', null, ['Escape'], { dialog: '', focus: 'page' }],
    ['/: the search field', 'page', ['/'], { focus: 'search' }],
    ['letters in the search field are text: L, ?, K', null, ['l', '?', 'k'], { field: 'l?k', layout: 'designed', dialog: '' }],
    ['Esc in the search field empties it', null, ['Escape'], { field: '' }],
  ];
  for (const [what, start, keys, expected] of rows) {
    await t.test(what, async () => {
      if (start && FOCUS[start]) await FOCUS[start](page);
      else if (start) await page.focus(`.deck_button[data-day="${start.split(' ')[1]}"]`);
      for (const key of keys) await page.keyboard.press(key);
      // Back comes with the engine's popstate, a task later.
      if (expected.day !== undefined) await page.waitForFunction((d) => ViewState.current().day === d, expected.day).catch(() => {});
      await page.waitForFunction(() => !document.getElementById('history_chat').hasAttribute('aria-busy'));
      const seen = await snapshot(page);
      const picked = Object.fromEntries(Object.keys(expected).map((key) => [key, seen[key]]));
      assert.deepEqual(picked, expected);
    });
  }
  await t.test('the list of keys names every key of this table', async () => {
    await page.keyboard.press('?');
    const listed = await page.$$eval('#key_help kbd', (keys) => keys.map((k) => k.textContent));
    await page.keyboard.press('Escape');
    const names = { ArrowRight: 'Right', ArrowDown: 'Down', Escape: 'Esc', 'Control+Equal': 'Ctrl+Plus', 'Control+Minus': 'Ctrl+Minus',
      'Control+0': 'Ctrl+0', 'Control+s': 'Ctrl+S', 'Alt+ArrowLeft': 'Alt+Left', l: 'L', k: 'K' };
    const pressed = new Set(rows.flatMap(([, , keys]) => keys).map((key) => names[key] || key));
    assert.deepEqual([...pressed].filter((key) => !listed.includes(key)), []);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('Tab goes round every control, each acts and shows a clear focus ring; screenshot', async (t) => {
  const opened = await openReader(session);
  const { page } = opened;
  await page.evaluate(() => document.activeElement.blur());
  const stops = [];
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    const stop = await page.evaluate(() => {
      const e = document.activeElement;
      if (e === document.body) return null;
      // The chat's ring goes round the chat area, which its scroller cannot draw over.
      const style = getComputedStyle(e.classList.contains('simplebar-content-wrapper') ? document.getElementById('history_chat') : e);
      const box = e.getBoundingClientRect();
      return {
        name: e.id || (e.classList.contains('deck_button') ? `day ${e.dataset.day}` : e.className),
        tag: e.tagName, role: e.getAttribute('role'),
        ring: { style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor, shadow: style.boxShadow },
        box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        scrolls: e.scrollHeight > e.clientHeight,
      };
    });
    if (stop === null || (stops.length > 0 && stop.name === stops[0].name)) break;
    stops.push(stop);
    if (stop.name === 'day 15') await page.screenshot({ path: path.join(BUILD, 'focus_ring_day_button.png') });
    if (stop.name === 'simplebar-content-wrapper') await page.screenshot({ path: path.join(BUILD, 'focus_ring_chat.png') });
  }
  await t.test('the stops, in order: days, filters, search, the chat, the reading controls', () => {
    assert.deepEqual(stops.map((s) => s.name), [
      ...Array.from({ length: 10 }, (_, i) => `day ${12 + i}`), 'location', 'player', 'search', 'overview_button', 'simplebar-content-wrapper',
      'layout_button', 'colours_choice', 'print_button', 'save_button', 'kept_button', 'keys_button',
    ]);
  });
  await t.test('no dead stop: each is a control, or the chat that scrolls', () => {
    for (const stop of stops) {
      const control = ['BUTTON', 'SELECT', 'INPUT'].includes(stop.tag) || stop.role === 'button';
      assert.ok(control || (stop.name === 'simplebar-content-wrapper' && stop.scrolls), stop.name);
    }
  });
  await t.test('each shows a ring at least 2 px wide, on screen', () => {
    for (const stop of stops) {
      assert.notEqual(stop.ring.style, 'none', stop.name);
      assert.ok(stop.ring.width >= 2, `${stop.name}: ${stop.ring.width}px`);
      assert.ok(stop.box.top >= 0 && stop.box.bottom <= 768 && stop.box.left >= 0 && stop.box.right <= 1024, stop.name);
    }
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
