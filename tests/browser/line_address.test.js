'use strict';
// Line addresses and copying: a line's address and its quote on the
// clipboard (read back), quotes with entities, line breaks and actions
// against the oracle on the real tables, a line opened by typing its address
// and Enter, and an address that names no line.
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
const entry = (fields) => ({ id: '4', name: 'Clement Goddard', locationId: '12', color: '#223344', ...fields });

test('copying a line: its address and its quote on the clipboard', async (t) => {
  const rows = [
    ...Array.from({ length: 20 }, (_, i) => ({ time: 100 + i, entry: entry({ message: `line ${i}` }) })),
    { time: 200, entry: entry({ message: 'He said &quot;tea &amp; biscuits&quot; &lt;now&gt;<br>\nthen left&#039;s door' }) },
    { time: 201, entry: entry({ name: 'Ann &amp; Bo', locationId: 1005, message: 'Hm. /me waves /me twice' }) },
    { time: DAY + 5, entry: entry({ locationId: 2031, message: 'Day 13 in a lifeboat' }) },
  ];
  const chat = fixtureChat(rows);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  const { page } = opened;
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.origin });
  await waitForChat(page);
  const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
  const lines = chat.lines(12);
  // [what, line index, tool, what the clipboard holds]
  const cases = [
    ['the address of a line', 3, '#', `#${lines[3].id}`],
    ['a quote with entities and a line break', 20, 'quote',
      `[12 Nov. 10:03:20, Bridge] Clement Goddard: He said "tea & biscuits" <now>\nthen left's door`],
    ['an action\'s quote, in a cabin', 21, 'quote', '[12 Nov. 10:03:21, Captain] Ann & Bo waves /me twice'],
  ];
  for (const [what, index, tool, expected] of cases) {
    await t.test(what, async () => {
      assert.equal(Chat.quote(lines[index]).length > 0, true);
      if (tool === 'quote') assert.equal(expected, Chat.quote(lines[index]), 'the oracle agrees');
      await page.evaluate(() => navigator.clipboard.writeText('before'));
      await page.locator('#history_chat .simplebar-content > div').nth(index).hover();
      const button = await page.locator('#history_chat .line_tools button', { hasText: tool === '#' ? /^#$/ : /^quote$/ })
        .elementHandle();
      if (tool === '#') assert.equal(await button.getAttribute('title'), `Copy this line's address, #${lines[index].id}`);
      await button.click();
      await page.waitForFunction((b) => b.textContent === 'copied', button);
      assert.equal(await clipboard(), expected);
    });
  }
  await t.test('a lifeboat line of another day, by the keys: its quote', async () => {
    await page.evaluate((id) => OpenLine.open(id), chat.lines(13)[0].id);
    await chatSettled(page);
    await page.keyboard.press('Tab'); // from the chat to the tools beside its current line
    assert.deepEqual(await page.evaluate(() => document.activeElement.textContent), 'scene');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text.startsWith('[13 Nov.')));
    assert.equal(await clipboard(), '[13 Nov. 10:00:05, Lifeboat 7Б] Clement Goddard: Day 13 in a lifeboat');
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('a line opened by its address; an address that names no line', async (t) => {
  const chat = Chat.load();
  const opened = await openChatPage(session, {});
  const { page } = opened;
  await waitForChat(page);
  const line = chat.lines(18)[1234];
  await t.test('"#id" and Enter open the line in its day; the field empties', async () => {
    await page.click('#search');
    await page.keyboard.type(`#${line.id}`);
    await page.keyboard.press('Enter');
    await chatSettled(page);
    const seen = await page.evaluate(() => ({
      day: ViewState.current().day,
      query: document.getElementById('search').value,
      current: document.querySelector('#history_chat [aria-current="true"]').firstElementChild.textContent,
      note: ChatNote.text(),
    }));
    assert.deepEqual(seen, { day: 18, query: '', current: line.text, note: '' });
  });
  await t.test('an address of no line says so and changes nothing', async () => {
    const before = await page.evaluate(() => ({ ...ViewState.current() }));
    await page.click('#search');
    await page.keyboard.type('#999999');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => ChatNote.text()), 'No line #999999 in the archive.');
    assert.deepEqual(await page.evaluate(() => ({ ...ViewState.current() })), before);
    assert.equal(await page.$eval('.chat_note', (n) => getComputedStyle(n).display), 'block');
  });
  await t.test('quotes of the real lines as the oracle writes them', async () => {
    // Every line with a break, an entity or an action, and every 97th.
    const picked = chat.entries.filter((e, i) => /<br>|&|\/me /.test(e.message) || i % 97 === 0);
    const quotes = await page.evaluate((ids) => {
      const index = DayIndex.current(history, locations, translation);
      const byId = new Map();
      for (let i = 0; i < index.count; i++) byId.set(history[i].id, i);
      return ids.map((id) => LineAddress.quote(index, byId.get(id)));
    }, picked.map((e) => e.id));
    const differ = picked.filter((e, i) => quotes[i] !== Chat.quote(e));
    assert.ok(picked.length > 20000, `${picked.length} lines`);
    assert.deepEqual(differ.slice(0, 3).map((e) => e.id), [], `${differ.length} quotes differ`);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
