'use strict';
// The list of all ten days' hits: its groups, counts, order and context
// lines against the oracle, with and without filters, on a small table and
// on the real one; the keys in it (a hit of another day opened in its day);
// the switch between it and the chat; Back to it; a one-letter query.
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

const DAY = 86400;
const format = (n) => n.toLocaleString('en-US');

async function search(page, query) {
  await page.fill('#search', query);
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), query);
  await chatSettled(page);
}

function listSettled(page) {
  return page.waitForFunction(() => {
    const list = document.getElementById('results_list');
    return list !== null && !list.hidden && !list.hasAttribute('aria-busy');
  }, null, { timeout: 300000, polling: 50 });
}

// Waits (up to `ms`) until the focused hit has stood in the list's view,
// at the same height, for five frames in a row.
function settledHit(page, ms) {
  return page.evaluate((limit) => new Promise((resolve) => {
    const end = performance.now() + limit;
    let still = 0;
    let last = null;
    const look = () => {
      const hit = document.querySelector('#results_list .focused_hit');
      const box = document.querySelector('#results_list .simplebar-content-wrapper').getBoundingClientRect();
      const top = hit === null ? null : hit.getBoundingClientRect().top;
      const inView = hit !== null && top >= box.top - 0.5 && hit.getBoundingClientRect().bottom <= box.bottom + 0.5;
      still = inView && top === last ? still + 1 : 0;
      last = top;
      if (still >= 5 || performance.now() > end) resolve();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }), ms);
}

// The list as the reader sees it: one text per item ("day: ...", "hit:
// ...", "context: ..."), with "+" for an item that begins a group.
function listed(page) {
  return page.evaluate(() => Array.from(document.querySelector('#results_list .simplebar-content').children, (item) => {
    if (item.classList.contains('result_day')) return `day: ${item.textContent}`;
    const kind = item.classList.contains('result_hit') ? 'hit' : 'context';
    return `${kind}${item.classList.contains('result_first') ? '+' : ''}: ${item.firstElementChild.textContent}`;
  }));
}

// The oracle's list in the same form.
function expected(chat, query, filters) {
  return chat.hitList(query, filters).map((item) => {
    if (item.day) return `day: ${item.day} of Nov. ${format(item.count)} ${item.count === 1 ? 'line' : 'lines'}`;
    return `${item.hit ? 'hit' : 'context'}${item.first ? '+' : ''}: ${(item.hit || item.context).text}`;
  });
}

const state = (page) => page.evaluate(() => ({
  results: ViewState.current().results,
  list: document.getElementById('results_list') !== null && !document.getElementById('results_list').hidden,
  chat: !document.getElementById('history_chat').hidden,
  pressed: document.getElementById('results_toggle') && document.getElementById('results_toggle').getAttribute('aria-pressed'),
  focused: (document.querySelector('#results_list .focused_hit') || { firstElementChild: {} }).firstElementChild.textContent,
}));

test('a small table: groups, context lines, filters, keys', async (t) => {
  // Day 12 at two places by turns, tea now and then; day 13 and 14 a few lines.
  const rows = [];
  const said = (time, id, locationId, message) => ({ time, entry: { id, name: `P${id}`, locationId, color: '#000000', message } });
  for (let i = 0; i < 40; i++) {
    rows.push(said(100 + i, i % 2 ? '4' : '5', i % 4 < 2 ? '12' : '13', [3, 4, 5, 11, 20, 21, 39].includes(i) ? `tea ${i}` : `line ${i}`));
  }
  rows.push(said(DAY + 10, '4', '12', 'no drink'), said(DAY + 11, '5', 1005, 'tea in the cabin'), said(DAY + 12, '4', 1005, 'after'));
  rows.push(said(2 * DAY + 5, '5', '13', 'tea at last'));
  const chat = fixtureChat(rows);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  const { page } = opened;
  await waitForChat(page);
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
  await t.test('no toggle before a query narrows', async () => {
    assert.equal(await page.$('#results_toggle:not([hidden])'), null);
  });
  await search(page, 'tea');
  await t.test('the toggle shows the list in the chat\'s place', async () => {
    await page.click('#results_toggle');
    await listSettled(page);
    assert.deepEqual(await state(page), { results: true, list: true, chat: false, pressed: 'true', focused: undefined });
    assert.deepEqual(await page.$eval('#results_list', (l) => [l.offsetWidth, l.offsetHeight]),
      await page.evaluate(() => [Math.round(document.querySelector('.players_list').offsetWidth * 0.99), 300]));
  });
  await t.test('groups, counts, order and context lines', async () => {
    const list = await listed(page);
    assert.deepEqual(list, expected(chat, 'tea'));
    // Hits 4 and 5 stand next to each other in their place: no context between them.
    const four = list.findIndex((l) => l.endsWith('tea 4'));
    assert.deepEqual([list[four - 1].startsWith('context+'), list[four + 1]], [true, list.find((l) => l.endsWith('tea 5'))]);
    assert.ok(list[four + 1].startsWith('hit: '));
  });
  await t.test('the list follows the filters and the query', async () => {
    await page.selectOption('#player', '5');
    await listSettled(page);
    assert.deepEqual(await listed(page), expected(chat, 'tea', { player: '5' }));
    await page.selectOption('#player', '0');
    await search(page, 'tea -cabin');
    await listSettled(page);
    assert.deepEqual(await listed(page), expected(chat, 'tea -cabin'));
  });
  await t.test('keys: Down to the third hit, Enter opens it in its day', async () => {
    await page.focus('#results_list .simplebar-content-wrapper');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
    const hits = chat.hitList('tea -cabin').filter((item) => item.hit).map((item) => item.hit);
    assert.equal((await state(page)).focused, hits[2].text);
    await page.keyboard.press('End');
    assert.equal((await state(page)).focused, hits[hits.length - 1].text);
    await page.keyboard.press('ArrowUp');
    assert.equal((await state(page)).focused, hits[hits.length - 2].text);
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await chatSettled(page);
    const v = await page.evaluate(() => ({
      day: ViewState.current().day, query: ViewState.current().query,
      current: document.querySelector('#history_chat [aria-current="true"]').firstElementChild.textContent,
      lines: chat_bar.getContentElement().children.length,
    }));
    assert.deepEqual(v, { day: 12, query: 'tea -cabin', current: hits[2].text, lines: 40 });
    assert.deepEqual(await state(page), { results: false, list: false, chat: true, pressed: 'false', focused: hits[2].text });
  });
  await t.test('Back: the list again, the hit focused, the list with the focus', async () => {
    await page.keyboard.press('Alt+ArrowLeft');
    await page.waitForFunction(() => ViewState.current().results);
    const s = await state(page);
    assert.deepEqual([s.results, s.list, s.chat], [true, true, false]);
    assert.equal(await page.evaluate(() => document.getElementById('results_list').contains(document.activeElement)), true);
  });
  await t.test('a hit of another day than the chosen one: in its day', async () => {
    await page.keyboard.press('End');
    await page.keyboard.press('Shift+Enter'); // its scene: day 14's hit, at the Open promenade
    await chatSettled(page);
    const v = await page.evaluate(() => ({ day: ViewState.current().day, scene: ViewState.current().scene }));
    assert.deepEqual(v, { day: 14, scene: '13' });
  });
  await t.test('Esc goes from the list to the chat; Ctrl+Enter in the field back to the list', async () => {
    await page.keyboard.press('Alt+ArrowLeft');
    await page.waitForFunction(() => ViewState.current().results);
    await page.keyboard.press('Escape');
    let s = await state(page);
    assert.deepEqual([s.results, s.list, s.chat], [false, false, true]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
    await page.keyboard.press('Control+Enter');
    await listSettled(page);
    s = await state(page);
    assert.deepEqual([s.results, s.list, s.chat], [true, true, false]);
  });
  await t.test('a day clicked: its chat; a query that finds nothing: the list says so', async () => {
    await page.click('.deck_button[data-day="13"]');
    await chatSettled(page);
    assert.deepEqual((await state(page)).list, false);
    await page.click('#results_toggle');
    await search(page, 'zzz');
    await listSettled(page);
    assert.equal(await page.$eval('#results_list .chat_note', (n) => n.textContent), 'No line of the ten days matches "zzz".');
    assert.deepEqual(await listed(page), []);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('a list that scrolls: the ends by the keys, Back to the same place, a word selected, the lines as they are', async (t) => {
  // Day 12: 240 lines at three places by turns, every fourth about tea.
  const rows = [];
  for (let i = 0; i < 240; i++) {
    const id = i % 2 ? '4' : '5';
    rows.push({
      time: 100 + i * 20,
      entry: { id, name: `P${id}`, locationId: ['12', '13', 1005][i % 3], color: '#223344', message: i % 4 === 0 ? `tea number ${i} <b>hot</b>` : `plain line ${i}` },
    });
  }
  const chat = fixtureChat(rows);
  const hits = chat.hitList('tea').filter((item) => item.hit).map((item) => item.hit.text);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  const { page } = opened;
  await waitForChat(page);
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
  await search(page, 'tea');
  await page.click('#results_toggle');
  await listSettled(page);
  const scroller = '#results_list .simplebar-content-wrapper';
  // The focused hit's text, where it stands in the list's box (px from its
  // visible top) and the list's scroll position.
  const focusedHit = () => page.evaluate(() => {
    const box = document.querySelector('#results_list .simplebar-content-wrapper');
    const hit = document.querySelector('#results_list .focused_hit');
    return {
      text: hit ? hit.firstElementChild.textContent : null,
      top: hit ? hit.getBoundingClientRect().top - box.getBoundingClientRect().top : null,
      inView: hit ? hit.getBoundingClientRect().bottom <= box.getBoundingClientRect().bottom + 0.5 &&
        hit.getBoundingClientRect().top >= box.getBoundingClientRect().top - 0.5 : null,
      scrollTop: box.scrollTop,
      scrolls: box.scrollHeight > box.clientHeight,
    };
  });
  // Lines out of sight are drawn when they come into view, and a far hit
  // moves while they are: a few frames, at most two seconds, for the
  // focused hit to stand still in view.
  const settledInView = () => settledHit(page, 2000);
  await t.test('the whole list, longer than its box', async () => {
    assert.deepEqual(await listed(page), expected(chat, 'tea'));
    assert.equal((await focusedHit()).scrolls, true);
  });
  await page.focus(scroller);
  for (const [keys, want] of [
    [['End'], hits.length - 1], [['Home'], 0], [['Control+End'], hits.length - 1], [['Control+Home'], 0],
    [['End', 'ArrowUp'], hits.length - 2], [['Home', 'ArrowDown'], 1],
  ]) {
    await t.test(`${keys.join(' ')}: hit ${want + 1} of ${hits.length}, in view`, async () => {
      for (const key of keys) await page.keyboard.press(key);
      await settledInView();
      const f = await focusedHit();
      assert.deepEqual([f.text, f.inView], [hits[want], true], JSON.stringify(f));
    });
  }
  await t.test('a hit opened, then Back: the list at the same place, the hit still focused', async () => {
    await page.keyboard.press('Home');
    for (let i = 0; i < 35; i++) await page.keyboard.press('ArrowDown');
    await settledInView();
    const before = await focusedHit();
    assert.equal(before.text, hits[35]);
    assert.ok(before.scrollTop > 0, `scrolled ${before.scrollTop} px`);
    await page.keyboard.press('Enter');
    await chatSettled(page);
    assert.equal(await page.evaluate(() => ViewState.current().results), false);
    await page.keyboard.press('Alt+ArrowLeft');
    await page.waitForFunction(() => ViewState.current().results);
    await listSettled(page);
    const after = await focusedHit();
    assert.equal(after.text, hits[35]);
    assert.ok(Math.abs(after.scrollTop - before.scrollTop) <= 2, `scrolled ${before.scrollTop} px, then ${after.scrollTop} px`);
    assert.ok(Math.abs(after.top - before.top) <= 2, `the hit stood ${before.top} px down, then ${after.top} px`);
  });
  // Double-clicks the word `word` in the first element that `selector`
  // names and whose text holds it; answers the selection and the view state.
  async function doubleClickWord(selector, word) {
    const at = await page.evaluate(([sel, w]) => {
      const element = Array.from(document.querySelectorAll(sel)).find((e) => e.textContent.includes(` ${w} `));
      element.scrollIntoView({ block: 'center' });
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        const k = node.data.indexOf(` ${w} `);
        if (k < 0) continue;
        const range = document.createRange();
        range.setStart(node, k + 1);
        range.setEnd(node, k + 1 + w.length);
        const box = range.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      }
      return null;
    }, [selector, word]);
    await page.mouse.dblclick(at.x, at.y);
    return page.evaluate(() => ({
      selected: window.getSelection().toString(), line: ViewState.current().line, results: ViewState.current().results,
    }));
  }
  await t.test('a double-click on a hit\'s text selects the word and opens nothing', async () => {
    assert.deepEqual(await doubleClickWord('#results_list .result_hit .chat_message', 'number'),
      { selected: 'number', line: '', results: true });
  });
  await t.test('... and on a chat line\'s text', async () => {
    await page.keyboard.press('Escape');
    await chatSettled(page);
    assert.deepEqual(await doubleClickWord('#history_chat .simplebar-content > div', 'number'),
      { selected: 'number', line: '', results: false });
  });
  await t.test('the lines keep their own markup: the tools stand beside them, not in them', async () => {
    // A chat line's and a hit's markup before the pointer comes, with the
    // tools beside it, and with the line current.
    const markupOf = (selector) => page.$eval(selector, (line) => line.innerHTML);
    const chatLine = '#history_chat .simplebar-content > div:nth-child(3)';
    const plain = await markupOf(chatLine);
    assert.match(plain, /<b>hot<\/b>/);
    await page.hover(chatLine);
    assert.ok(await page.$('#history_chat .line_tools:not([hidden])'));
    assert.equal(await markupOf(chatLine), plain);
    assert.equal(await page.$$eval('#history_chat .simplebar-content > div .line_tools', (ts) => ts.length), 0);
    await page.click('#results_toggle');
    await listSettled(page);
    const hit = '#results_list .result_hit';
    const listedMarkup = await markupOf(hit);
    await page.hover(hit);
    assert.ok(await page.$('#results_list .line_tools:not([hidden])'));
    assert.equal(await markupOf(hit), listedMarkup);
    assert.equal(await page.$$eval('#results_list .result_line .line_tools', (ts) => ts.length), 0);
    assert.match(listedMarkup, /<mark>tea<\/mark> number \d+ <b>hot<\/b>/);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('real tables: one character through all ten days; a one-letter query', async (t) => {
  const chat = Chat.load();
  const opened = await openChatPage(session, {});
  const { page } = opened;
  await waitForChat(page);
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null,
    null, { timeout: 60000 });
  await page.evaluate(() => ViewState.change({ results: true }));
  await t.test('from:"Edmund Dixon": every hit with its context, in order', async () => {
    await search(page, 'from:"Edmund Dixon"');
    await listSettled(page);
    const list = await listed(page);
    const want = expected(chat, 'from:"Edmund Dixon"');
    assert.equal(list.filter((l) => l.startsWith('hit')).length, 2685);
    assert.deepEqual(list, want);
  });
  await t.test('... on the Bridge only (the filter)', async () => {
    await page.selectOption('#location', '12');
    await listSettled(page);
    assert.deepEqual(await listed(page), expected(chat, 'from:"Edmund Dixon"', { location: '12' }));
    await page.selectOption('#location', '0');
  });
  await t.test('a one-letter query: the first screen at once, in order', async () => {
    await search(page, 'e');
    const first = await listed(page);
    const want = expected(chat, 'e');
    assert.ok(want.length > 50000, `${want.length} items`);
    assert.ok(first.length >= 30 && first.length < want.length, `${first.length} items first`);
    assert.deepEqual(first, want.slice(0, first.length));
  });
  await t.test('... then the whole list, as many items as the oracle\'s, in order; End and Home reach its last and first hit', async () => {
    await listSettled(page);
    const want = expected(chat, 'e');
    const list = await listed(page);
    assert.equal(list.length, want.length);
    assert.deepEqual(list, want);
    const hits = chat.hitList('e').filter((item) => item.hit).map((item) => item.hit.text);
    await page.focus('#results_list .simplebar-content-wrapper');
    for (const [key, want_hit] of [['End', hits.length - 1], ['Home', 0], ['Control+End', hits.length - 1]]) {
      await page.keyboard.press(key);
      // The lines around a far hit are drawn a few frames after the jump.
      await settledHit(page, 5000);
      const focused = await page.evaluate(() => {
        const hit = document.querySelector('#results_list .focused_hit');
        const box = document.querySelector('#results_list .simplebar-content-wrapper').getBoundingClientRect();
        return hit && [hit.firstElementChild.textContent,
          hit.getBoundingClientRect().top >= box.top - 0.5 && hit.getBoundingClientRect().bottom <= box.bottom + 0.5];
      });
      assert.deepEqual(focused, [hits[want_hit], true], key);
    }
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
