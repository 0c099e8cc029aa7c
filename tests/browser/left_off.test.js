'use strict';
// What the page keeps for the reader between starts, in headless Chromium
// on a small archive: where they left off (a note after a reload offers to
// continue there, and does nothing until chosen), the kept lines (kept with
// the key and the tool, listed, opened in context, forgotten, kept across a
// reload), and the reader layout, which is a preference: it comes back at
// once, not through the note. Stored data that is unreadable, foreign or out
// of range is ignored without a fault, and replaced at the next save.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { chatSettled } = require('./fixtures/chat_page');
const { openReader, oracle } = require('./fixtures/reader_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const chat = oracle();
const format = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
const byId = new Map(chat.entries.map((e) => [e.id, e]));

// Opens the page, recording the console's errors and warnings beside the
// page's own faults.
async function open(viewport) {
  const opened = await openReader(session, viewport);
  opened.faults = [...opened.errors];
  opened.page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') opened.faults.push(message.text());
  });
  opened.page.on('pageerror', (error) => opened.faults.push(error.message));
  // A stored text planted for the next load, before the page's scripts run
  // (a text set while the page runs would meet the page's own save as it
  // goes away).
  await opened.page.context().addInitScript(() => {
    const planted = sessionStorage.getItem('planted');
    if (planted === null) return;
    sessionStorage.removeItem('planted');
    const [key, text] = JSON.parse(planted);
    localStorage.setItem(key, text);
  });
  return opened;
}

// Reloads the page with `text` stored under the record `name`.
async function reloadWith(page, name, text) {
  await page.evaluate((planted) => sessionStorage.setItem('planted', JSON.stringify(planted)), [`solmerand.${name}`, text]);
  await reload(page);
  assert.equal(await stored(page, name), text, 'the text planted is what the page found');
}

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => Array.isArray(history));
  await chatSettled(page);
  // Once the search's index is in the tables have been read all through:
  // anything the page does of itself after a start has been done.
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
}

function shown(page) {
  return page.evaluate(() => {
    const scroller = chat_bar.getScrollElement();
    const lines = Array.from(chat_bar.getContentElement().children);
    const top = lines.find((l) => l.offsetTop + l.offsetHeight > scroller.scrollTop);
    const note = document.getElementById('continue_note');
    return {
      state: (({ day, location, player, query, scene, line, layout, text_size: size }) =>
        ({ day, location, player, query, scene, line, layout, size }))(ViewState.current()),
      fields: [document.getElementById('location').value, document.getElementById('player').value, document.getElementById('search').value],
      reader: document.documentElement.classList.contains('reader_layout'),
      top: top ? top.firstElementChild.textContent : null,
      count: document.getElementById('line_count').textContent,
      note: note.hidden ? null : note.querySelector('#continue_button').textContent,
    };
  });
}

const stored = (page, name) => page.evaluate((key) => localStorage.getItem(key), `solmerand.${name}`);

// Scrolls the chat so that its line n stands at the top.
async function scrollToLine(page, n) {
  const at = await page.evaluate((i) => {
    const line = chat_bar.getContentElement().children[i];
    const scroller = chat_bar.getScrollElement();
    scroller.scrollTop = line.offsetTop;
    return { asked: line.offsetTop, got: scroller.scrollTop };
  }, n);
  assert.ok(at.asked > 0 && Math.abs(at.asked - at.got) < 1, `the chat scrolls to line ${n}: ${JSON.stringify(at)}`);
}

const START = { day: 12, location: '0', player: '0', query: '', scene: '0', line: '' };

test('where the reader left off: a reload starts as always, the note names the place, choosing it restores it', async (t) => {
  const opened = await open({ width: 800, height: 560 });
  const { page } = opened;
  const narrowing = { player: '7', query: 'the' };
  const expected = chat.lines(15, narrowing);
  const TOP = 6;
  assert.ok(expected.length > TOP + 8, 'the fixture narrows to enough lines to scroll');

  await page.click('.deck_button[data-day="15"]');
  await page.selectOption('#player', narrowing.player);
  await page.fill('#search', narrowing.query);
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), narrowing.query);
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('l');
  await page.click('#text_larger');
  await page.click('#text_larger');
  await chatSettled(page);
  await scrollToLine(page, TOP);
  const before = await shown(page);
  assert.equal(before.top, expected[TOP].text, 'the oracle\'s line at the top');
  assert.deepEqual(before.state, { ...START, day: 15, ...narrowing, layout: 'reader', size: 20 });
  await page.waitForFunction((id) => (localStorage.getItem('solmerand.place') || '').includes(`"id":"${id}"`), expected[TOP].id);

  await reload(page);
  const line = expected[TOP];
  const noteText = `Continue at 15 Nov., ${line.clock.slice(0, 5)}, ${line.label}`;
  await t.test('after the reload: day 12, no filter, the layout and text size kept, the note names the top line', async () => {
    const after = await shown(page);
    assert.deepEqual(after.state, { ...START, layout: 'reader', size: 20 });
    assert.deepEqual(after.fields, ['0', '0', '']);
    assert.equal(after.reader, true);
    assert.equal(after.top, chat.lines(12)[0].text);
    assert.equal(after.count, `${format(chat.lines(12).length)} lines`);
    assert.equal(after.note, noteText);
  });
  await t.test('the note does nothing until chosen: the view and the stored place stay', async () => {
    const place = await stored(page, 'place');
    await reload(page);
    assert.deepEqual((await shown(page)).state, { ...START, layout: 'reader', size: 20 });
    assert.equal(await stored(page, 'place'), place);
    assert.equal((await shown(page)).note, noteText);
  });
  await t.test('choosing the note: the day, filters, query, top line, layout and text size come back', async () => {
    await page.click('#continue_button');
    await page.waitForFunction(() => ViewState.current().day === 15);
    await chatSettled(page);
    const restored = await shown(page);
    assert.deepEqual(restored.state, { ...START, day: 15, ...narrowing, layout: 'reader', size: 20 });
    assert.deepEqual(restored.fields, ['0', narrowing.player, narrowing.query]);
    assert.equal(restored.top, expected[TOP].text);
    assert.equal(restored.count, `${format(expected.length)} of ${format(chat.lines(15).length)} lines`);
    assert.equal(restored.note, null, 'the note goes once chosen');
  });
  assert.deepEqual(opened.faults, []);
  await opened.close();
});

// A valid place, as the page writes it, for the cases to spoil.
const line15 = chat.lines(15)[20];
const PLACE = {
  day: 15, location: '0', player: '7', query: 'the', scene: '0', line: '',
  top: { id: line15.id, offset: 0, clock: line15.clock.slice(0, 5), place: line15.label },
};
const record = (value, version = 1) => JSON.stringify({ version, value });
const spoilt = (change) => record({ ...PLACE, ...change });

test('stored places that are unreadable, foreign or out of range are ignored, and replaced at the next save', async (t) => {
  const opened = await open();
  const { page } = opened;
  // [what, the stored text]
  const cases = [
    ['not JSON', '{"version":1,"value":{"day":15'],
    ['JSON of another kind', '[1,2,3]'],
    ['no version', JSON.stringify({ value: PLACE })],
    ['an unknown version', record(PLACE, 2)],
    ['a version as text', record(PLACE, '1')],
    ['the day as text', spoilt({ day: '15' })],
    ['a day 40', spoilt({ day: 40 })],
    ['a day 11', spoilt({ day: 11 })],
    ['a day of 15.5', spoilt({ day: 15.5 })],
    ['a negative day', spoilt({ day: -15 })],
    ['a player as a number', spoilt({ player: 7 })],
    ['a negative player', spoilt({ player: '-7' })],
    ['a player no option has', spoilt({ player: '3' })],
    ['a place no option has', spoilt({ location: '99999' })],
    ['the query as an array', spoilt({ query: ['the'] })],
    ['a query of 400,000 characters', spoilt({ query: 'the '.repeat(100000) })],
    ['a huge string, 1 MB', spoilt({ query: 'x'.repeat(1 << 20) })],
    ['a foreign member', spoilt({ owner: 'someone else' })],
    ['a foreign member in the top line', spoilt({ top: { ...PLACE.top, script: 'alert(1)' } })],
    ['the top line as text', spoilt({ top: 'line 5' })],
    ['a negative top offset far out of range', spoilt({ top: { ...PLACE.top, offset: -5e9 } })],
    ['a positive top offset', spoilt({ top: { ...PLACE.top, offset: 40 } })],
    ['a clock that is no clock', spoilt({ top: { ...PLACE.top, clock: '25h' } })],
    ['an id of no record', spoilt({ top: { ...PLACE.top, id: '999999' } })],
    ['an id of a line of another day', spoilt({ top: { ...PLACE.top, id: chat.lines(12)[3].id } })],
    ['a negative id', spoilt({ top: { ...PLACE.top, id: '-4' } })],
  ];
  for (const [what, text] of cases) {
    await t.test(what, async () => {
      await reloadWith(page, 'place', text);
      const seen = await shown(page);
      assert.equal(seen.note, null, 'no note');
      assert.deepEqual(seen.state, { ...START, layout: 'designed', size: 16 });
      assert.equal(seen.top, chat.lines(12)[0].text);
      // The next save writes a valid record over it.
      await page.click('.deck_button[data-day="13"]');
      await page.waitForFunction(() => /"day":13/.test(localStorage.getItem('solmerand.place') || ''));
      const now = JSON.parse(await stored(page, 'place'));
      assert.equal(now.version, 1);
      assert.deepEqual({ ...now.value, top: undefined }, { ...START, day: 13, top: undefined });
      assert.equal(byId.get(now.value.top.id).day, 13);
    });
  }
  await t.test('the valid record the cases spoil is offered', async () => {
    await reloadWith(page, 'place', record(PLACE));
    assert.equal((await shown(page)).note, `Continue at 15 Nov., ${PLACE.top.clock}, ${PLACE.top.place}`);
  });
  await t.test('the note names the line\'s own clock and place, not what the record says of them', async () => {
    await reloadWith(page, 'place', spoilt({ top: { ...PLACE.top, clock: '03:33', place: 'Nowhere' } }));
    assert.equal((await shown(page)).note, `Continue at 15 Nov., ${PLACE.top.clock}, ${PLACE.top.place}`);
  });
  assert.deepEqual(opened.faults, []);
  await opened.close();
});

// The kept list as it shows: [title, text, note] per line.
function keptList(page) {
  return page.$$eval('#kept_items li', (items) => items.map((item) => [
    item.querySelector('.kept_open').textContent,
    item.querySelector('.kept_text').textContent,
    item.querySelector('.kept_note') ? item.querySelector('.kept_note').textContent : '',
  ]));
}

const keptRow = (e, note) => [`${e.day} Nov., ${e.clock}, ${e.label}`, e.text.replace(/^\([^)]*\) /, ''), note];

test('kept lines: with the key and the tool, listed in order, opened in context, forgotten, kept across a reload', async (t) => {
  const opened = await open();
  const { page } = opened;
  const day12 = chat.lines(12);
  const day15 = chat.lines(15);

  await t.test('K on the current line keeps it, with a note', async () => {
    await page.focus('#history_chat .simplebar-content-wrapper');
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('k');
    await page.waitForSelector('#keep_note', { state: 'visible' });
    assert.match(await page.textContent('#keep_what'), new RegExp(`^12 Nov\\., ${day12[3].clock}, `));
    await page.fill('#keep_note', 'the slippery step');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#keep_note', { state: 'hidden' });
    assert.equal(await page.textContent('#kept_button'), 'Kept lines (1)');
  });
  await t.test('the "keep" tool beside a line keeps it, without a note', async () => {
    await page.click('.deck_button[data-day="15"]');
    await chatSettled(page);
    await scrollToLine(page, 30);
    const line = page.locator('#history_chat .simplebar-content > *').nth(31);
    await line.hover();
    await page.click('#history_chat .line_tools button:text-is("keep")');
    await page.waitForSelector('#keep_note', { state: 'visible' });
    await page.click('#keep_confirm');
    assert.equal(await page.textContent('#kept_button'), 'Kept lines (2)');
  });
  await t.test('a third line, kept from day 12 again', async () => {
    await page.click('.deck_button[data-day="12"]');
    await chatSettled(page);
    await page.focus('#history_chat .simplebar-content-wrapper');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('k');
    await page.fill('#keep_note', 'Чай!');
    await page.click('#keep_confirm');
  });
  const all = [keptRow(day12[3], 'the slippery step'), keptRow(day15[31], ''), keptRow(day12[0], 'Чай!')];
  await t.test('the list shows them in the order kept: place, clock, speaker, text, note', async () => {
    await page.click('#kept_button');
    assert.deepEqual(await keptList(page), all);
  });
  await t.test('opening one shows it in its day, in the middle of the chat, marked', async () => {
    await page.click('#kept_items li:nth-child(2) .kept_open');
    await page.waitForFunction(() => ViewState.current().day === 15);
    await chatSettled(page);
    const seen = await page.evaluate(() => {
      const scroller = chat_bar.getScrollElement();
      const marked = document.querySelectorAll('#history_chat [aria-current="true"]');
      const box = marked[0].getBoundingClientRect();
      const area = scroller.getBoundingClientRect();
      return {
        marked: marked.length, text: marked[0].firstElementChild.textContent,
        middle: box.top + box.height / 2 - area.top - scroller.clientHeight / 2,
        dialog: document.getElementById('kept_list') !== null && document.getElementById('kept_list').closest('[hidden]') === null
          && document.getElementById('kept_list').offsetParent !== null,
      };
    });
    assert.equal(seen.marked, 1);
    assert.equal(seen.text, day15[31].text);
    assert.ok(Math.abs(seen.middle) < 30, `the line in the middle (${seen.middle} px off)`);
    assert.equal(seen.dialog, false, 'the list closes');
  });
  await t.test('forgetting one leaves the others, in order, in the list and in storage', async () => {
    await page.click('#kept_button');
    await page.click('#kept_items li:nth-child(1) .kept_forget');
    assert.deepEqual(await keptList(page), [all[1], all[2]]);
    await page.keyboard.press('Escape');
    assert.equal(await page.textContent('#kept_button'), 'Kept lines (2)');
    const value = JSON.parse(await stored(page, 'kept'));
    assert.equal(value.version, 1);
    assert.deepEqual(value.value.map((l) => l.id), [day15[31].id, day12[0].id]);
  });
  await t.test('after a reload the kept lines are there', async () => {
    await reload(page);
    assert.equal(await page.textContent('#kept_button'), 'Kept lines (2)');
    await page.click('#kept_button');
    assert.deepEqual(await keptList(page), [all[1], all[2]]);
    await page.keyboard.press('Escape');
  });
  await t.test('corrupt kept lines are ignored; the readable ones stay; the next save writes them alone', async () => {
    const good = JSON.parse(await stored(page, 'kept')).value;
    // [what, stored text, the lines the list keeps]
    const cases = [
      ['not JSON', '[{"version":1', []],
      ['a list that is no list', record({ 0: good[0] }), []],
      ['an unknown version', record(good, 7), []],
      ['a huge string, 1 MB', record([{ ...good[0], note: 'x'.repeat(1 << 20) }]), []],
      ['bad entries among good ones', record([
        null, 'line', { ...good[0], day: 40 }, { ...good[0], id: 12 }, { ...good[0], clock: '12:00' }, { ...good[0], day: -3 },
        good[0], { ...good[1], note: 7 }, { ...good[0] }, good[1],
      ]), [all[1], all[2]]],
    ];
    for (const [what, text, rows] of cases) {
      await reloadWith(page, 'kept', text);
      await page.click('#kept_button');
      assert.deepEqual(await keptList(page), rows, what);
      await page.keyboard.press('Escape');
      await page.focus('#history_chat .simplebar-content-wrapper');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('k');
      await page.click('#keep_confirm');
      const now = JSON.parse(await stored(page, 'kept'));
      assert.equal(now.version, 1, what);
      assert.deepEqual(now.value.map((l) => l.id), [...new Set([...rows.map((r) => (r === all[1] ? day15[31] : day12[0]).id), day12[0].id])], what);
    }
  });
  assert.deepEqual(opened.faults, []);
  await opened.close();
});

test('the reader layout\'s control and key switch it; it comes back after a reload as a preference, not a place', async (t) => {
  const opened = await open();
  const { page } = opened;
  const layout = () => page.evaluate(() => ({
    state: ViewState.current().layout,
    root: document.documentElement.classList.contains('reader_layout'),
    pressed: document.getElementById('layout_button').getAttribute('aria-pressed'),
  }));
  const on = { state: 'reader', root: true, pressed: 'true' };
  const off = { state: 'designed', root: false, pressed: 'false' };
  await t.test('as designed at first', async () => assert.deepEqual(await layout(), off));
  // [how, the layout afterwards]
  const steps = [
    ['a click on the control', on], ['a click again', off],
    ['L', on], ['L again', off], ['a click', on],
  ];
  for (const [how, after] of steps) {
    await t.test(how, async () => {
      if (how.startsWith('a click')) {
        await page.click('#layout_button');
      } else {
        await page.evaluate(() => document.activeElement.blur());
        await page.keyboard.press('l');
      }
      assert.deepEqual(await layout(), after);
    });
  }
  await t.test('after a reload the reader layout is on at once, and no note offers a place', async () => {
    await reload(page);
    assert.deepEqual(await layout(), on);
    assert.equal((await shown(page)).note, null);
    assert.equal(JSON.parse(await stored(page, 'appearance')).value.layout, 'reader');
  });
  await t.test('switched off, it stays off after a reload', async () => {
    await page.click('#layout_button');
    await reload(page);
    assert.deepEqual(await layout(), off);
  });
  await t.test('a corrupt stored look is ignored: the look as designed', async () => {
    for (const text of ['{"version":1,"value":', record({ layout: 'reader' }, 3), record('reader'), record({ layout: 'reader', text_size: 'x'.repeat(1 << 20) })]) {
      await reloadWith(page, 'appearance', text);
      assert.deepEqual(await layout(), off, text.slice(0, 60));
    }
  });
  assert.deepEqual(opened.faults, []);
  await opened.close();
});
