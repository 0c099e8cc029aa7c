'use strict';
// The chat's current line and its keys, and lines opened in their place: in
// context (the day whole, the line in the middle and marked) and as "its
// scene" (the day in the line's place, cabins and lifeboats too); the line
// stays still on screen while its day fills in around it; Esc in the search
// field keeps the line that was at the top of the chat.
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
// Places by turns: Bridge, Open promenade, the Captain's cabin, lifeboat 14C.
const PLACES = ['12', '13', 1005, 2014];

// Day 12: `count` lines, every fifth about tea; day 13: ten lines.
function rowsOf(count) {
  const rows = [];
  for (let i = 0; i < count; i++) {
    const id = i % 3 ? '4' : '5';
    rows.push({
      time: 100 + i * 30,
      entry: { id, name: `P${id}`, locationId: PLACES[i % 4], color: '#223344', message: i % 5 === 0 ? `tea ${i}` : `line ${i}` },
    });
  }
  for (let i = 0; i < 10; i++) {
    rows.push({ time: DAY + 100 + i, entry: { id: '4', name: 'P4', locationId: '12', color: '#223344', message: `day 13 line ${i}` } });
  }
  return rows;
}

async function openOn(rows) {
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  await opened.page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
  return opened;
}

async function search(page, query) {
  await page.fill('#search', query);
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), query);
  await chatSettled(page);
}

// What the chat shows: its lines' texts, the current line's text and where
// it stands (px from the chat's visible top to the line's top and middle),
// and whether it is wholly in view.
function view(page) {
  return page.evaluate(() => {
    const scroller = chat_bar.getScrollElement();
    const area = scroller.getBoundingClientRect();
    const lines = Array.from(chat_bar.getContentElement().children, (l) => l.firstElementChild.textContent);
    const marked = document.querySelectorAll('#history_chat [aria-current="true"]');
    const current = marked.length === 1 ? marked[0] : null;
    const box = current && current.getBoundingClientRect();
    return {
      lines,
      marked: marked.length,
      current: current ? current.firstElementChild.textContent : null,
      top: box ? box.top - area.top : null,
      middle: box ? box.top + box.height / 2 - area.top - scroller.clientHeight / 2 : null,
      inView: box ? box.top >= area.top - 0.5 && box.bottom <= area.top + scroller.clientHeight + 0.5 : null,
      scrollTop: scroller.scrollTop,
      state: { ...ViewState.current() },
      selects: [document.getElementById('location').value, document.getElementById('player').value],
      lineCount: document.getElementById('line_count').textContent,
      chips: Array.from(document.querySelectorAll('#view_chips:not([hidden]) .view_chip > span'), (c) => c.textContent),
    };
  });
}

const focusChat = (page) => page.focus('#history_chat .simplebar-content-wrapper');

test('the current line: keys in the chat move it and scroll it into view', async (t) => {
  const rows = rowsOf(60);
  const chat = fixtureChat(rows);
  const day12 = chat.lines(12).map((e) => e.text);
  const opened = await openOn(rows);
  const { page } = opened;
  await t.test('nothing is marked until the reader moves', async () => {
    const v = await view(page);
    assert.deepEqual([v.lines, v.marked, v.chips], [day12, 0, []]);
  });
  await focusChat(page);
  // [keys, index of the current line afterwards]
  const steps = [
    [['ArrowDown'], 0], [['ArrowDown', 'ArrowDown', 'ArrowDown'], 3], [['ArrowUp'], 2],
    [['End'], 59], [['ArrowDown'], 59], [['Home'], 0], [['ArrowUp'], 0],
    [['Control+End'], 59], [['Control+Home'], 0],
  ];
  for (const [keys, at] of steps) {
    await t.test(keys.join(' '), async () => {
      for (const key of keys) await page.keyboard.press(key);
      const v = await view(page);
      assert.deepEqual([v.current, v.marked, v.inView], [day12[at], 1, true]);
      if (at === 0) assert.equal(v.scrollTop, 0);
    });
  }
  await t.test('PgDn and PgUp: a screen further, the current line where it stood', async () => {
    await page.keyboard.press('PageDown');
    const down = await view(page);
    const position = day12.indexOf(down.current);
    assert.ok(down.scrollTop >= 290 && position > 5, JSON.stringify([down.scrollTop, position]));
    assert.ok(down.inView);
    await page.keyboard.press('PageUp');
    const up = await view(page);
    assert.deepEqual([up.scrollTop, up.current], [0, day12[0]]);
  });
  await t.test('Home and End outside the chat still choose the day; a new day marks nothing', async () => {
    await page.keyboard.press('ArrowRight');
    await chatSettled(page);
    const v = await view(page);
    assert.deepEqual([v.state.day, v.marked, v.lines.length], [13, 0, 10]);
    await page.click('hr');
    await page.keyboard.press('Home');
    await chatSettled(page);
    assert.equal((await view(page)).state.day, 12);
  });
  await t.test('keys in the search field leave the chat alone', async () => {
    await page.focus('#search');
    await page.keyboard.press('ArrowDown');
    assert.equal((await view(page)).marked, 0);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('open in context: from a search, from a filter, by the pointer and by the keys', async (t) => {
  const rows = rowsOf(60);
  const chat = fixtureChat(rows);
  const day12 = chat.lines(12).map((e) => e.text);
  const teaLines = chat.lines(12).filter((e) => /tea/.test(e.message));
  const opened = await openOn(rows);
  const { page } = opened;
  await search(page, 'tea');
  await t.test('the tools beside the line under the pointer', async () => {
    const line = page.locator('#history_chat .simplebar-content > div').nth(5);
    await line.hover();
    const tools = await page.$$eval('#history_chat .line_tools:not([hidden]) button', (bs) => bs.map((b) => b.textContent));
    assert.deepEqual(tools, ['context', 'scene', '#', 'quote', 'speaker', 'keep']);
    await page.mouse.move(1, 1);
    assert.equal(await page.$('#history_chat .line_tools:not([hidden])'), null);
  });
  await t.test('"context" opens the day whole, the line in the middle and current, the matches still marked', async () => {
    await page.locator('#history_chat .simplebar-content > div').nth(5).hover();
    await page.click('#history_chat .line_tools button:text("context")');
    await chatSettled(page);
    const v = await view(page);
    assert.equal(v.current, teaLines[5].text);
    assert.deepEqual(v.lines, day12);
    assert.ok(Math.abs(v.middle) <= 1, `the line's middle stands ${v.middle} px from the chat's`);
    assert.deepEqual([v.state.line, v.state.query, v.lineCount], [teaLines[5].id, 'tea', '60 lines']);
    assert.deepEqual(v.chips, [`Line #${teaLines[5].id} in its day`]);
    assert.equal(await page.$$eval('#history_chat mark', (ms) => ms.length), teaLines.length);
    assert.equal(await page.inputValue('#search'), 'tea');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'simplebar-content-wrapper');
  });
  await t.test('a change of the query narrows again', async () => {
    await search(page, 'tea 1');
    const v = await view(page);
    assert.deepEqual([v.state.line, v.marked, v.lines], ['', 0, chat.lines(12).filter((e) => /tea 1/.test(e.message)).map((e) => e.text)]);
  });
  await t.test('from a filtered chat with the keys: Down, then Enter', async () => {
    await search(page, '');
    await page.selectOption('#player', '5');
    await chatSettled(page);
    const filtered = chat.lines(12, { player: '5' });
    await focusChat(page);
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowDown');
    assert.equal((await view(page)).current, filtered[3].text);
    await page.keyboard.press('Enter');
    await chatSettled(page);
    const v = await view(page);
    assert.deepEqual([v.current, v.lines, v.selects, v.state.line], [filtered[3].text, day12, ['0', '0'], filtered[3].id]);
    assert.ok(Math.abs(v.middle) <= 1, `middle ${v.middle}`);
    // Down goes on from the opened line.
    await page.keyboard.press('ArrowDown');
    assert.equal((await view(page)).current, day12[day12.indexOf(filtered[3].text) + 1]);
  });
  await t.test('a line on another day, opened from elsewhere; an address that does not exist', async () => {
    const other = chat.lines(13)[6];
    assert.equal(await page.evaluate((id) => OpenLine.open(id), other.id), true);
    await chatSettled(page);
    const v = await view(page);
    assert.deepEqual([v.state.day, v.current, v.lines], [13, other.text, chat.lines(13).map((e) => e.text)]);
    assert.equal(await page.$eval('.deck_button[aria-pressed="true"]', (b) => b.dataset.day), '13');
    assert.equal(await page.evaluate(() => OpenLine.open('#99999')), false);
    assert.deepEqual((await view(page)).state, v.state);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('its scene: the day in the line\'s place, a cabin and a lifeboat too', async (t) => {
  const rows = rowsOf(60);
  const chat = fixtureChat(rows);
  const day12 = chat.lines(12);
  const opened = await openOn(rows);
  const { page } = opened;
  // [what, index of a line of that place, its location id, the scene's name]
  const cases = [
    ['a place with an option', 8, '12', 'Bridge'],
    ['a cabin', 10, '1005', 'Captain (cabin)'],
    ['a lifeboat', 7, '2014', 'Lifeboat 14C'],
  ];
  // A scene stays while the day changes, as a filter does: its chip takes it away.
  const takeAwayChips = async () => {
    while (await page.$('#view_chips:not([hidden]) .view_chip button')) {
      await page.click('#view_chips .view_chip button');
      await chatSettled(page);
    }
  };
  for (const [what, index, location, name] of cases) {
    await t.test(what, async () => {
      assert.equal(day12[index].location, location);
      await takeAwayChips();
      assert.deepEqual((await view(page)).lines, day12.map((e) => e.text));
      await focusChat(page);
      for (let i = 0; i <= index; i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Shift+Enter');
      await chatSettled(page);
      const v = await view(page);
      assert.deepEqual(v.lines, chat.lines(12, { location }).map((e) => e.text));
      assert.deepEqual([v.current, v.selects, v.state.scene], [day12[index].text, ['0', '0'], location]);
      assert.deepEqual(v.chips, [`Scene: ${name}`, `Line #${day12[index].id} in its day`]);
      assert.equal(v.lineCount, `${chat.lines(12, { location }).length} of 60 lines`);
    });
  }
  await t.test('the scene\'s chip taken away: the whole day around the line', async () => {
    await page.click('#view_chips .view_chip:first-child button');
    await chatSettled(page);
    const v = await view(page);
    assert.deepEqual([v.lines, v.current, v.chips], [day12.map((e) => e.text), day12[7].text, [`Line #${day12[7].id} in its day`]]);
  });
  await t.test('a place chosen in the filter ends the scene', async () => {
    await page.keyboard.press('Shift+Enter');
    await chatSettled(page);
    await page.selectOption('#location', '13');
    await chatSettled(page);
    const v = await view(page);
    assert.deepEqual([v.lines, v.state.scene, v.state.line, v.chips], [chat.lines(12, { location: '13' }).map((e) => e.text), '0', '', []]);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('Esc in the search field keeps the line that was at the top of the chat', async (t) => {
  const rows = rowsOf(300);
  const chat = fixtureChat(rows);
  const opened = await openOn(rows);
  const { page } = opened;
  await search(page, 'tea');
  const teaLines = chat.lines(12).filter((e) => /tea/.test(e.message));
  // The 20th match at the top, 10 px of it scrolled off.
  const before = await page.evaluate(() => {
    const scroller = chat_bar.getScrollElement();
    const line = chat_bar.getContentElement().children[20];
    scroller.scrollTop = ChatRenderer.offsetIn(scroller, line) + 10;
    return line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
  });
  await page.focus('#search');
  await page.keyboard.press('Escape');
  await chatSettled(page);
  const after = await page.evaluate((text) => {
    const scroller = chat_bar.getScrollElement();
    const line = Array.from(chat_bar.getContentElement().children).find((l) => l.firstElementChild.textContent === text);
    return line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
  }, teaLines[20].text);
  await t.test('the same line at the same height', () => assert.ok(Math.abs(after - before) <= 1, `${before} -> ${after}`));
  await t.test('the whole day, no line marked', async () => {
    const v = await view(page);
    assert.deepEqual([v.lines, v.marked, v.state.query], [chat.lines(12).map((e) => e.text), 0, '']);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('real tables: a line deep in the longest day and one on another day stay still while their day fills', async (t) => {
  const chat = Chat.load();
  const longest = chat.lines(12);
  assert.equal(longest.length, 8402);
  const opened = await openChatPage(session, {});
  await waitForChat(opened.page);
  const { page } = opened;
  // [what, the line]
  const cases = [
    ['near the start of day 12', longest[3]],
    ['the middle of day 12', longest[4200]],
    ['near the end of day 12', longest[8398]],
    ['a line of day 17, from day 12', chat.lines(17)[2500]],
  ];
  for (const [what, line] of cases) {
    await t.test(what, async () => {
      await page.click('.deck_button[data-day="12"]');
      await chatSettled(page);
      // The line's height in the chat from its first screen until its day is
      // whole, read every frame.
      const seen = await page.evaluate(async (id) => {
        const scroller = chat_bar.getScrollElement();
        const where = () => {
          const current = document.querySelector('#history_chat [aria-current="true"]');
          return current.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
        };
        OpenLine.open(id);
        const heights = [where()];
        const first = document.querySelector('#history_chat [aria-current="true"]').firstElementChild.textContent;
        while (document.getElementById('history_chat').hasAttribute('aria-busy')) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
          heights.push(where());
        }
        return { first, heights, lines: chat_bar.getContentElement().children.length };
      }, line.id);
      assert.equal(seen.first, line.text);
      const moved = Math.max(...seen.heights) - Math.min(...seen.heights);
      assert.ok(moved <= 2, `the line moved by ${moved} px over ${seen.heights.length} frames`);
      const v = await view(page);
      assert.equal(v.current, line.text);
      assert.equal(v.lines.length, chat.lines(line.day).length);
      assert.deepEqual(v.lines, chat.lines(line.day).map((e) => e.text));
    });
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
