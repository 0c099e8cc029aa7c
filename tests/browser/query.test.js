'use strict';
// The query language: every operator and some combinations on the real
// tables against the oracle (counts by day, the total, the chat of day 12);
// malformed queries that must never fail; the chips under the field and
// taking one away; the note of a narrowing that finds nothing; going to a
// time with "@".
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { Chat } = require('../oracle/expected_chat');
const {
  historyTable, fixtureChat, LOCATIONS, TRANSLATION, openChatPage, chatSettled, waitForChat,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const format = (n) => n.toLocaleString('en-US');

async function search(page, query) {
  await page.fill('#search', query);
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), query);
  await chatSettled(page);
}

// What the page shows for the query on day 12.
const shown = (page) => page.evaluate(() => ({
  days: Object.fromEntries(Array.from(document.querySelectorAll('#day_buttons .deck_button'),
    (b) => [b.dataset.day, b.getAttribute('data-matches')])),
  total: document.getElementById('search_total').textContent,
  lineCount: document.getElementById('line_count').textContent,
  lines: Array.from(chat_bar.getContentElement().children, (l) => l.firstElementChild.textContent),
  chips: Array.from(document.querySelectorAll('#view_chips:not([hidden]) .view_chip > span'), (c) => c.textContent),
  note: ChatNote.text(),
}));

async function openReal() {
  const opened = await openChatPage(session, {});
  await waitForChat(opened.page);
  await opened.page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null,
    null, { timeout: 60000 });
  return opened;
}

test('real tables: every operator and some combinations, as the oracle reads them', async (t) => {
  const chat = Chat.load();
  const opened = await openReal();
  const { page } = opened;
  // [query, its chips]
  const cases = [
    ['from:"Edmund Dixon"', ['from: Edmund Dixon']],
    ['from:edmund', ['from: edmund']],                    // no name is just "edmund": every Edmund
    ['in:Bridge', ['in: Bridge']],
    ['in:"Lifeboat 16"', ['in: Lifeboat 16']],
    ['in:captain day:12', ['in: captain', '12 Nov.']],    // a cabin
    ['day:15', ['15 Nov.']],
    ['day:17-15 tea', ['15–17 Nov.', 'tea']],
    ['time:20:00-22:00', ['20:00–22:00']],
    ['time:23-01 is:speech', ['23:00–01:00', 'speech']], // past midnight
    ['time:10:05', ['10:05–10:06']],
    ['is:action', ['actions']],
    ['tea -biscuits', ['tea', 'not biscuits']],
    ['-the day:12', ['not the', '12 Nov.']],
    ['captain tea', ['captain', 'tea']],
    ['"tea & biscuits"', ['"tea & biscuits"']],        // 1,318 lines; tea biscuits, 1,595
    ['FROM:"edmund   dixon" IS:Action', ['from: edmund dixon', 'actions']],
    ['-from:"Edmund Dixon" -in:Bridge day:12 is:action', ['not from: Edmund Dixon', 'not in: Bridge', '12 Nov.', 'actions']],
    ['foo:bar day:x is:maybe', ['foo:bar', 'day:x', 'is:maybe']], // not understood: plain words
    ['captain', []],
  ];
  for (const [query, chips] of cases) {
    await t.test(query, async () => {
      const [expected] = chat.matchesByDay([query]);
      await search(page, query);
      const got = await shown(page);
      const days = {};
      for (let d = 12; d <= 21; d++) days[d] = expected.byDay[d] ? format(expected.byDay[d]) : null;
      assert.deepEqual(got.days, days);
      assert.equal(got.total, expected.total === 0 ? 'No matches' : `${format(expected.total)} match${expected.total === 1 ? '' : 'es'}`);
      assert.equal(got.lineCount, `${format(expected.byDay[12] || 0)} of 8,402 lines`);
      assert.deepEqual(got.lines, chat.lines(12, { query }).map((e) => e.text));
      assert.deepEqual(got.chips, chips);
    });
  }
  await t.test('the operators found something', () => {
    const totals = chat.matchesByDay(cases.map(([q]) => q)).map((m) => m.total);
    assert.deepEqual(totals.map((n) => n > 0), cases.map(([q]) => q !== 'foo:bar day:x is:maybe'));
    assert.equal(totals[0], 2685);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('malformed queries never fail', async (t) => {
  const chat = Chat.load();
  const opened = await openReal();
  const { page } = opened;
  // [what, query, whether it narrows]
  const cases = [
    ['a lone quote', '"', false],
    ['a quote run to the end', 'said "tea and', true],
    ['from: with nothing', 'from:', false],
    ['from: with an empty quote', 'from:"', false],
    ['in: with nothing, and a word', 'in: tea', true],
    ['10,000 characters', 'tea '.repeat(2500), true],
    ['10,000 letters', 'x'.repeat(10000), true],
    ['markup', '<img src=x onerror="window.__ran = 1"><script>window.__ran = 1</script>', true],
    ['only blanks', '   \t  ', false],
    ['a lone minus', '-', true],
    ['day out of range', 'day:40', true],
    ['a day range left open', 'day:15-', true],
    ['a time that is none', 'time:25:00', true],
    ['time reversed', 'time:22-20', true],
    ['an empty address and time', '# @', true],
    ['a time of no clock', '@99 99:99', true],
    ['control characters', '\u0000\u0001\u0002\u0003', false],
  ];
  for (const [what, query, narrows] of cases) {
    await t.test(what, async () => {
      const [expected] = chat.matchesByDay([query]);
      await search(page, query);
      const got = await shown(page);
      if (narrows) {
        assert.equal(got.total, expected.total === 0 ? 'No matches' : `${format(expected.total)} match${expected.total === 1 ? '' : 'es'}`);
        assert.deepEqual(got.lines, chat.lines(12, { query }).map((e) => e.text));
      } else {
        assert.equal(expected.total, 0);
        assert.deepEqual([got.total, got.lineCount, got.lines.length, got.note], ['', '8,402 lines', 8402, '']);
      }
    });
  }
  await t.test('nothing ran, nothing failed', async () => {
    assert.equal(await page.evaluate(() => window.__ran), undefined);
    assert.deepEqual(opened.errors, []);
  });
  await opened.close();
});

test('chips under the field, each taken away; the note of a narrowing that finds nothing', async (t) => {
  const DAY = 86400;
  const said = (time, id, message, locationId = '12') => ({ time, entry: { id, name: `P${id}`, locationId, message, color: '#000000' } });
  const rows = [
    said(100, '4', 'tea one'), said(101, '5', 'tea two'), said(102, '5', 'tea line'), said(103, '4', 'no drink'),
    said(DAY + 1, '5', 'coffee'),
  ];
  const chat = fixtureChat(rows);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  const { page } = opened;
  await waitForChat(page);
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
  await t.test('one plain word: no chip, the look of a search as before', async () => {
    await search(page, 'tea');
    const got = await shown(page);
    assert.deepEqual([got.chips, got.lines.length], [[], 3]);
    assert.equal(await page.$('#view_chips:not([hidden])'), null);
  });
  await t.test('a query of several parts: a chip each', async () => {
    await search(page, 'tea -line  from:P5 day:12');
    const got = await shown(page);
    assert.deepEqual(got.chips, ['tea', 'not line', 'from: P5', '12 Nov.']);
    assert.deepEqual(got.lines, chat.lines(12, { query: 'tea -line from:P5' }).map((e) => e.text));
  });
  await t.test('a chip taken away: the query without that part', async () => {
    await page.click('#view_chips .view_chip:nth-child(2) button');
    await chatSettled(page);
    assert.equal(await page.inputValue('#search'), 'tea from:P5 day:12');
    const got = await shown(page);
    assert.deepEqual([got.chips, got.lines.length], [['tea', 'from: P5', '12 Nov.'], 2]);
  });
  await t.test('an operator still waiting for its value narrows nothing and says so', async () => {
    await search(page, 'from:');
    const got = await shown(page);
    assert.deepEqual([got.chips, got.lines.length, got.total], [['from: …'], 4, '']);
  });
  // [query, the note]
  const notes = [
    ['coffee', 'No line of 12 Nov. matches "coffee".'],
    ['tea   day:13', 'No line of 12 Nov. matches "tea day:13".'],
    ['x'.repeat(100), `No line of 12 Nov. matches "${'x'.repeat(59)}…".`],
  ];
  for (const [query, note] of notes) {
    await t.test(`the note: ${query.slice(0, 20)}`, async () => {
      await search(page, query);
      const got = await shown(page);
      assert.deepEqual([got.lines.length, got.note], [0, note]);
      const inside = await page.evaluate(() => {
        const n = document.querySelector('.chat_note').getBoundingClientRect();
        const c = document.getElementById('history_chat').getBoundingClientRect();
        return n.top > c.top && n.bottom < c.bottom && n.left > c.left && n.right < c.right;
      });
      assert.ok(inside, 'the note stands inside the chat area');
    });
  }
  await t.test('with a filter on, the note says so; a filter alone leaves the chat empty as before', async () => {
    await search(page, 'tea');
    await page.selectOption('#player', '4');
    await page.selectOption('#location', '13');
    await chatSettled(page);
    assert.equal((await shown(page)).note, 'No line of 12 Nov. matches "tea" with these filters.');
    await search(page, '');
    const got = await shown(page);
    assert.deepEqual([got.lines.length, got.note], [0, '']);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('"@" goes to a time: the first line at or after it, in its day', async (t) => {
  const chat = Chat.load();
  const opened = await openReal();
  const { page } = opened;
  const clock = (e) => e.clock.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
  // [typed, its chip, the day on show before, the day and clock gone to]
  const cases = [
    ['@20:15', 'Enter: go to 20:15', '15', 15, 20 * 3600 + 15 * 60],
    ['@16 08:00', 'Enter: go to 16 Nov. 08:00', '15', 16, 8 * 3600],
    ['@ 12 10:00:34', 'Enter: go to 12 Nov. 10:00:34', '20', 12, 10 * 3600 + 34],
  ];
  for (const [typed, chip, from, day, at] of cases) {
    await t.test(typed, async () => {
      const line = chat.lines(day).find((e) => clock(e) >= at);
      await page.click(`.deck_button[data-day="${from}"]`);
      await chatSettled(page);
      await search(page, typed);
      assert.deepEqual((await shown(page)).chips, [chip]);
      await page.press('#search', 'Enter');
      await chatSettled(page);
      const got = await page.evaluate(() => ({
        day: ViewState.current().day,
        query: document.getElementById('search').value,
        current: document.querySelector('#history_chat [aria-current="true"]').firstElementChild.textContent,
      }));
      assert.deepEqual(got, { day, query: '', current: line.text });
    });
  }
  await t.test('a time after the day\'s last line says so', async () => {
    await page.click('.deck_button[data-day="21"]');
    await chatSettled(page);
    await page.fill('#search', '@23:30');
    await page.press('#search', 'Enter');
    assert.equal(await page.evaluate(() => ChatNote.text()), 'No line of 21 Nov. at 23:30 or later.');
    assert.equal(await page.evaluate(() => ViewState.current().day), 21);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
