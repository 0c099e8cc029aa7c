'use strict';
// The search field: counts per day on the real tables, matching and marking
// on small tables, the search together with the filters and the days, the
// line count, the pressed day button and the day keys, and the layout while
// a search shows.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openSession, BUILD } = require('./lib/harness');
const { Chat } = require('../oracle/expected_chat');
const {
  historyTable, LOCATIONS, TRANSLATION, openChatPage, chatMarkup, chatSettled, waitForChat,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const DAY = 86400;
const entry = (fields) => ({ id: '1', name: 'Ann', locationId: '12', color: '#112233', ...fields });

async function openOn(rows) {
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION },
    locations: { body: LOCATIONS },
    history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  await opened.page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
  return opened;
}

// Types the query into the field as a reader does and waits until the page
// has run it.
async function search(page, query) {
  await page.fill('#search', query);
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), query);
  await chatSettled(page);
}

// The chat's lines and marks once every line of the last drawing is in.
const shown = async (page) => {
  await chatSettled(page);
  return page.$$eval('#history_chat .chat_message > .chat_message', (lines) => lines.map((l) => l.textContent));
};
const marks = async (page) => {
  await chatSettled(page);
  return page.$$eval('#history_chat mark', (ms) => ms.map((m) => m.textContent));
};
const dayCounts = (page) => page.$$eval('#day_buttons .deck_button',
  (bs) => Object.fromEntries(bs.map((b) => [b.dataset.day, b.getAttribute('data-matches')])));
const texts = (page) => page.evaluate(() => [
  document.getElementById('search_total').textContent, document.getElementById('line_count').textContent]);

// ---- Real tables ----------------------------------------------------------

const format = (n) => n.toLocaleString('en-US');

test('real tables: matching lines per day and in all, as the data gives them', async (t) => {
  // Latin in another case, Cyrillic in another case, a character that the
  // data stores as an entity, a word that is also part of an entity's name.
  // A double quote begins a phrase now: '."' finds the quote character the
  // data stores as an entity (a lone '"' once did; it now finds nothing).
  const queries = ['CAPTAIN', 'ДОКТОР', 'Доброе утро', '&', '."', 'quot', 'tea & biscuits', 'zzqqxx'];
  const expected = Chat.load().matchesByDay(queries);
  assert.ok(expected[1].total > 0 && expected[3].total > 0 && expected[4].total > 0, 'the queries occur');
  const opened = await openChatPage(session, {});
  await waitForChat(opened.page);
  const { page } = opened;
  await page.waitForFunction(() => document.getElementById('line_count').textContent === '8,402 lines', null,
    { timeout: 60000 });
  const before = (await opened.requests()).length;
  for (const { query, byDay, total } of expected) {
    await t.test(query, async () => {
      await search(page, query);
      const want = {};
      for (let d = 12; d <= 21; d++) want[d] = byDay[d] ? format(byDay[d]) : null;
      assert.deepEqual(await dayCounts(page), want);
      const totalText = total === 0 ? 'No matches' : `${format(total)} ${total === 1 ? 'match' : 'matches'}`;
      assert.deepEqual(await texts(page), [totalText, `${format(byDay[12] || 0)} of 8,402 lines`]);
      assert.equal((await shown(page)).length, byDay[12] || 0);
    });
  }
  await t.test('the search asks nothing of the shell', async () => {
    assert.equal((await opened.requests()).length, before);
  });
  await t.test('an emptied field gives the day back: 8,402 lines', async () => {
    await search(page, '');
    assert.deepEqual(await texts(page), ['', '8,402 lines']);
    assert.deepEqual(await dayCounts(page), Object.fromEntries([...Array(10)].map((_, i) => [String(12 + i), null])));
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// ---- Small tables ---------------------------------------------------------

test('what a query finds: visible text only, folded alike', async (t) => {
  const rows = [
    /* 0 */ entry({ message: 'He said &quot;hi&quot; &amp; left &lt;3' }),
    /* 1 */ entry({ message: 'first line<br>\nsecond line' }),
    /* 2 */ entry({ message: 'a <span title=secretword>plain</span> span' }),
    /* 3 */ entry({ message: 'Жизнь на борту' }),
    /* 4 */ entry({ message: 'Ви\u0306 e\u0301clair' }),  // decomposed й and é
    /* 5 */ entry({ message: 'Й and café' }),              // composed
    /* 6 */ entry({ name: ' Bob  Ray ', message: 'Spaces  and\ttab' }),
    /* 7 */ entry({ message: 'Hidden part /me waves' }),
    /* 8 */ entry({ message: 'literal &lt;img src=x onerror=alert(1)&gt; and &amp;amp;' }),
  ].map((e, i) => ({ time: 100 + i, entry: e }));
  const opened = await openOn(rows);
  const { page } = opened;
  const all = await shown(page);
  const cases = [
    // query, indices of the lines found
    ['"hi"', [0]],
    ['& left <3', [0]],
    ['quot', []],                 // inside an entity's name
    ['amp', [8]],                 // only where the text itself shows "amp"
    ['br', []],                   // the line break's tag
    ['line second', [1]],         // words in any order (they once had to stand together: none)
    ['"line second"', []],        // no match across a line break
    ['secretword', []],           // an attribute
    ['span', [2]],                // the text, not the tag
    ['title', []],
    ['color', []],                // the line's own style attribute
    ['chat_name', []],
    ['жизнь НА', [3]],
    ['вй', [4]],                  // decomposed text, composed query
    ['й', [4, 5]],
    ['e\u0301', [4, 5]],          // decomposed query, composed and decomposed text
    ['e', [0, 1, 6, 7, 8]],       // "e" is no part of "é"
    ['bob ray', [6]],
    ['spaces and tab', [6]],
    ['hidden', []],               // before the "/me " of an action: not shown
    ['ann waves', [7]],           // one word in the name, one in the message (once: none)
    ['"ann waves"', []],          // no match across the name and the message
    ['<img src=x onerror=alert(1)>', [8]],
    ['&amp;', [8]],
  ];
  for (const [query, found] of cases) {
    await t.test(JSON.stringify(query), async () => {
      await search(page, query);
      assert.deepEqual(await shown(page), found.map((i) => all[i]));
    });
  }
  await t.test('no element but mark was made from a query or a text', async () => {
    // Quoted: as one mark (unquoted, its three words once stood together).
    await search(page, '"<img src=x onerror=alert(1)>"');
    const elements = await page.$$eval('#history_chat .chat_message > .chat_message *', (es) => es.map((e) => e.tagName));
    assert.deepEqual(elements, ['SPAN', 'MARK']);
    assert.deepEqual(await marks(page), ['<img src=x onerror=alert(1)>']);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('marks: the text as it stands in the line, every match, the line otherwise unchanged', async (t) => {
  const rows = [
    entry({ name: 'Anna', message: 'ANN, ann and Ann&#039;s &quot;anna&quot;<br>\nannex' }),
    entry({ name: 'Ivan', message: '/me Привет, ПРИВЕТ и приветствие' }),
    entry({ name: 'Eve', message: 'x <b>bold</b> and bold<br>\nagain' }),
    entry({ name: 'Bo', message: 'Caf\u00e9 cafe\u0301 CAF\u00c9' }),
  ].map((e, i) => ({ time: 100 + i, entry: e }));
  const opened = await openOn(rows);
  const { page } = opened;
  const plain = await chatMarkup(page);
  const cases = [
    // query, marked texts, markup of the first matching line
    ['ann', ['Ann', 'ANN', 'ann', 'Ann', 'ann', 'ann'],
      '<div class="chat_message"><div class="chat_message" style="color: #112233;">(Bridge, 10:01:40) ' +
      '<span class="chat_name"><mark>Ann</mark>a</span>: <mark>ANN</mark>, <mark>ann</mark> and <mark>Ann</mark>\'s ' +
      '"<mark>ann</mark>a"<br><mark>ann</mark>ex</div><br></div>'],
    ['привет', ['Привет', 'ПРИВЕТ', 'привет'],
      '<div class="chat_message"><div class="chat_message" style="color: #112233;">(Bridge, 10:01:41) ' +
      '<span class="chat_name">Ivan</span> <mark>Привет</mark>, <mark>ПРИВЕТ</mark> и <mark>привет</mark>ствие</div><br></div>'],
    ['bold', ['bold', 'bold'],
      '<div class="chat_message"><div class="chat_message" style="color: #112233;">(Bridge, 10:01:42) ' +
      '<span class="chat_name">Eve</span>: x <b><mark>bold</mark></b> and <mark>bold</mark><br>again</div><br></div>'],
    ['café', ['Caf\u00e9', 'cafe\u0301', 'CAF\u00c9'], null],
  ];
  for (const [query, marked, markup] of cases) {
    await t.test(query, async () => {
      await search(page, query);
      assert.deepEqual(await marks(page), marked);
      if (markup !== null) assert.equal((await chatMarkup(page))[0], markup);
      const lines = await page.$$eval('#history_chat .chat_message > .chat_message', (ls) => ls.map((l) => l.textContent));
      const unmarked = await page.evaluate(() => Array.from(document.querySelectorAll('#history_chat .chat_message > .chat_message'),
        (l) => { const c = l.cloneNode(true); c.querySelectorAll('mark').forEach((m) => m.replaceWith(...m.childNodes)); return c.textContent; }));
      assert.deepEqual(lines, unmarked, 'the marks add no text');
    });
  }
  await t.test('a line with very many matches: the first 500 marked, the text whole', async () => {
    const many = await openOn([{ time: 100, entry: entry({ message: 'ab '.repeat(600) }) }]);
    await search(many.page, 'AB');
    assert.equal((await marks(many.page)).length, 500);
    assert.equal(await many.page.$eval('#history_chat .chat_message > .chat_message', (l) => l.textContent),
      `(Bridge, 10:01:40) Ann: ${'ab '.repeat(600)}`);
    assert.equal(await many.page.$eval('#search_total', (e) => e.textContent), '1 match');
    await many.close();
  });
  await t.test('an emptied field gives back the identical chat', async () => {
    await search(page, '');
    assert.deepEqual(await chatMarkup(page), plain);
    await search(page, 'bold');
    await page.focus('#search');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => ViewState.current().query === '');
    assert.equal(await page.inputValue('#search'), '');
    assert.deepEqual(await chatMarkup(page), plain);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('the search with the filters and the days; the counts shown', async (t) => {
  const players = ['4', '5'];
  const said = (time, id, locationId, message) => ({ time, entry: { id, name: `P${id}`, locationId, message, color: '#000000' } });
  const rows = [
    said(100, '4', '12', 'tea one'), said(101, '5', '12', 'tea two'), said(102, '4', '13', 'tea three'),
    said(103, '5', '13', 'coffee'), said(104, '4', '12', 'water'),
    said(DAY + 1, '4', '12', 'tea four'), said(DAY + 2, '5', '13', 'no drink'),
    said(3 * DAY, '5', '13', 'tea five'),
  ];
  const opened = await openOn(rows);
  const { page } = opened;
  const values = await page.$$eval('#player option', (os) => os.map((o) => o.value));
  assert.ok(players.every((p) => values.includes(p)), 'the fixture speakers have options');
  const only = (d) => Object.fromEntries([...Array(10)].map((_, i) => [String(12 + i), d[12 + i] || null]));
  // [step, messages shown, counts by day, total text, line count text]
  const steps = [
    [null, ['tea one', 'tea two', 'tea three', 'coffee', 'water'], only({}), '', '5 lines'],
    [['search', 'TEA'], ['tea one', 'tea two', 'tea three'], only({ 12: '3', 13: '1', 15: '1' }), '5 matches', '3 of 5 lines'],
    [['location', '12'], ['tea one', 'tea two'], only({ 12: '2', 13: '1' }), '3 matches', '2 of 5 lines'],
    [['player', '5'], ['tea two'], only({ 12: '1' }), '1 match', '1 of 5 lines'],
    [['day', '13'], [], only({ 12: '1' }), '1 match', '0 of 2 lines'],
    [['location', '0'], [], only({ 12: '1', 15: '1' }), '2 matches', '0 of 2 lines'],
    [['day', '15'], ['tea five'], only({ 12: '1', 15: '1' }), '2 matches', '1 of 1 line'],
    [['search', 'milk'], [], only({}), 'No matches', '0 of 1 line'],
    [['player', '0'], [], only({}), 'No matches', '0 of 1 line'],
    [['search', ''], ['tea five'], only({}), '', '1 line'],
    [['day', '13'], ['tea four', 'no drink'], only({}), '', '2 lines'],
    [['day', '14'], [], only({}), '', '0 lines'],
  ];
  for (const [step, messages, counts, total, lineCount] of steps) {
    if (step) {
      const [what, value] = step;
      if (what === 'search') await search(page, value);
      else if (what === 'day') await page.click(`.deck_button[data-day="${value}"]`);
      else await page.selectOption(`#${what}`, value);
    }
    await t.test(step ? `${step[0]} ${JSON.stringify(step[1])}` : 'no search', async () => {
      const lines = await shown(page);
      assert.deepEqual(lines.map((l) => l.replace(/^.*?P\d: /, '')), messages);
      assert.deepEqual(await dayCounts(page), counts);
      assert.deepEqual(await texts(page), [total, lineCount]);
    });
  }
  await t.test('the day keeps the query', async () => {
    await search(page, 'tea');
    await page.click('.deck_button[data-day="12"]');
    assert.equal(await page.inputValue('#search'), 'tea');
    assert.deepEqual((await shown(page)).length, 3);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('day keys, the pressed day button, "/" and Esc', async (t) => {
  const rows = [...Array(10)].map((_, i) => ({ time: i * DAY + 100, entry: entry({ message: `day ${12 + i}` }) }));
  const opened = await openOn(rows);
  const { page } = opened;
  const state = () => page.evaluate(() => ({
    day: String(day),
    pressed: Array.from(document.querySelectorAll('.deck_button[aria-pressed="true"]'), (b) => b.dataset.day),
    unpressed: document.querySelectorAll('.deck_button[aria-pressed="false"]').length,
    chat: Array.from(document.querySelectorAll('#history_chat .chat_message > .chat_message'), (l) => l.textContent.slice(-6)),
  }));
  const at = (d) => ({ day: String(d), pressed: [String(d)], unpressed: 9, chat: [`day ${d}`] });
  // [what, keys pressed with the focus on the page, day afterwards]
  const cases = [
    ['at start', [], 12],
    ['Left on the first day stays', ['ArrowLeft'], 12],
    ['Right', ['ArrowRight'], 13],
    ['Right twice', ['ArrowRight', 'ArrowRight'], 15],
    ['Left', ['ArrowLeft'], 14],
    ['End', ['End'], 21],
    ['Right on the last day stays', ['ArrowRight'], 21],
    ['Home', ['Home'], 12],
  ];
  await page.click('hr');
  for (const [what, keys, expected] of cases) {
    await t.test(what, async () => {
      for (const key of keys) await page.keyboard.press(key);
      assert.deepEqual(await state(), at(expected));
    });
  }
  await t.test('a click presses its button', async () => {
    await page.click('.deck_button[data-day="18"]');
    assert.deepEqual(await state(), at(18));
  });
  await t.test('the pressed button looks pressed, the others as designed', async () => {
    await page.mouse.move(1, 1);
    const faces = await page.$$eval('.deck_button', (bs) => bs.map((b) => {
      const style = getComputedStyle(b);
      return [b.dataset.day, /deck_button_hover\.png/.test(style.backgroundImage), style.boxShadow !== 'none'];
    }));
    assert.deepEqual(faces, faces.map(([d]) => [d, d === '18', d === '18']));
  });
  await t.test('keys in the search field and in a select do not change the day', async () => {
    await page.focus('#search');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Home');
    await page.focus('#location');
    await page.keyboard.press('End');
    const after = await state();
    assert.deepEqual([after.day, after.pressed], ['18', ['18']]);
    await page.selectOption('#location', '0');
    assert.deepEqual(await state(), at(18));
  });
  await t.test('"/" focuses the field without typing into it; Esc empties it', async () => {
    await page.click('hr');
    await page.keyboard.press('/');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
    await page.keyboard.type('day 1');
    await page.waitForFunction(() => ViewState.current().query === 'day 1' && !SearchField.pending());
    assert.equal(await page.inputValue('#search'), 'day 1');
    // "day" and "1" in any order: "day 21" too (once "day 1" together: 8).
    assert.equal(await page.$eval('#search_total', (e) => e.textContent), '9 matches');
    await page.keyboard.press('Escape');
    assert.equal(await page.inputValue('#search'), '');
    assert.deepEqual(await texts(page), ['', '1 line']);
  });
  await t.test('Enter and Space on a focused day button choose it', async () => {
    await page.focus('.deck_button[data-day="20"]');
    await page.keyboard.press('Enter');
    assert.deepEqual(await state(), at(20));
    await page.focus('.deck_button[data-day="13"]');
    await page.keyboard.press(' ');
    assert.deepEqual(await state(), at(13));
  });
  await t.test('labels and live regions', async () => {
    const a11y = await page.evaluate(() => ({
      label: document.getElementById('search').labels[0].textContent,
      live: ['line_count', 'search_total'].map((id) => document.getElementById(id).getAttribute('aria-live')),
    }));
    assert.deepEqual(a11y, { label: 'Search:', live: ['polite', 'polite'] });
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('layout while a search shows: the figures hold; screenshot', async (t) => {
  const rows = [];
  for (let i = 0; i < 40; i++) rows.push({ time: 100 + i, entry: entry({ name: `Crew ${i % 7}`, message: `The captain wants tea, line ${i}.` }) });
  rows.push({ time: DAY + 5, entry: entry({ message: 'captain on day 13' }) });
  const opened = await openOn(rows);
  const { page } = opened;
  await search(page, 'captain');
  const box = (selector) => page.$$eval(selector, (es) => es.map((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }));
  const near = (a, b, what, tol = 0.05) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a}, expected ${b}`);
  await t.test('buttons 79 x 50 in one row, chat 831.6 x 300, frame 936', async () => {
    const buttons = await box('#day_buttons .deck_button');
    buttons.forEach((b, i) => {
      near(b.width, 79, `button ${i} width`);
      near(b.height, 50, `button ${i} height`);
      near(b.y, buttons[0].y, `button ${i} top`);
    });
    const [chat] = await box('#history_chat');
    near(chat.width, 831.6, 'chat width', 0.01);
    near(chat.height, 300, 'chat height');
    const [frame] = await box('.registration_block');
    near(frame.width, 936, 'frame width');
  });
  await t.test('the counts stand beside the table, inside the panel', async () => {
    const [panel] = await box('.players_list');
    const [table] = await box('.register_table');
    for (const id of ['#line_count', '#search_total']) {
      const [count] = await box(id);
      assert.ok(count.x >= table.x + table.width && count.x + count.width <= panel.x + panel.width, id);
    }
    assert.deepEqual(await dayCounts(page), Object.fromEntries([...Array(10)].map((_, i) => [String(12 + i),
      i === 0 ? '40' : i === 1 ? '1' : null])));
  });
  fs.mkdirSync(BUILD, { recursive: true });
  await page.screenshot({ path: path.join(BUILD, 'search_chromium.png') });
  await opened.close();
});
