'use strict';
// The chat drawn from the real tables of the bundle: start-up, lines per day,
// filter combinations, the longest text.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { Chat, visible } = require('../oracle/expected_chat');
const { openChatPage, waitForChat, chatCount, chatSettled } = require('./fixtures/chat_page');

let session;
let opened;
test.before(async () => {
  session = await openSession();
  opened = await openChatPage(session);
  await waitForChat(opened.page);
});
test.after(async () => { await opened.close(); await session.close(); });

const clickDay = (d) => opened.page.click(`.deck_button[data-day="${d}"]`);
const choose = (select, value) => opened.page.selectOption(`#${select}`, value);
// Every option value of a filter but "-".
const optionValues = (select) =>
  opened.page.$$eval(`#${select} option`, (options) => options.map((o) => o.value).filter((v) => v !== '0'));

test('start-up: the three tables in order, one at a time; day 12 with no filter', async () => {
  const { page } = opened;
  assert.deepEqual(await opened.requests(), [
    { url: 'json/translate.json', outstanding: 0 },
    { url: 'json/locations.json', outstanding: 0 },
    { url: 'json/history.json', outstanding: 0 },
  ]);
  assert.deepEqual(await page.evaluate(() => [day, player_location, player_player]), [12, 0, 0]);
  assert.equal(await chatCount(page), 8402);
  const first = await page.evaluate(() => chat_bar.getContentElement().firstElementChild.textContent);
  assert.match(first, /^\([^,]*, 10:00:34\) /);
  assert.deepEqual(opened.console, ['0'], 'no rejected entry');
  assert.deepEqual(opened.errors, []);
});

test('lines per day with no filter', async (t) => {
  const perDay = { 12: 8402, 13: 6853, 14: 5403, 15: 4863, 16: 6608, 17: 6940, 18: 3640, 19: 4150, 20: 3048, 21: 8213 };
  for (const [d, count] of Object.entries(perDay).reverse()) {
    await t.test(`day ${d}`, async () => {
      const before = opened.console.length;
      await clickDay(d);
      assert.equal(await chatCount(opened.page), count);
      assert.deepEqual(opened.console.slice(before), ['0']);
    });
  }
});

test('filter combinations keep the day and each other', async (t) => {
  // [action, lines afterwards]
  const steps = [
    [['day', '17'], 6940],
    [['location', '54'], 463],
    [['player', '137'], 51],
    [['day', '21'], 0],
    [['location', '0'], 285],
    [['day', '13'], 360],
    [['location', '3000'], null],
    [['player', '0'], null],
  ];
  for (const [[what, value], count] of steps) {
    await t.test(`${what} ${value}`, async () => {
      if (what === 'day') await clickDay(value);
      else await choose(what, value);
      if (count !== null) assert.equal(await chatCount(opened.page), count);
    });
  }
  await choose('location', '0');
  await clickDay('21');
  await choose('location', '3000');
  await choose('player', '9');
  assert.equal(await chatCount(opened.page), 127);
  assert.deepEqual(await opened.page.evaluate(() => [day, player_location, player_player]), ['21', '3000', '9']);
  await choose('player', '0');
  await choose('location', '0');
});

test('cabin and lifeboat lines pass no place filter; speakers 3 and 50 pass no player filter', async () => {
  await clickDay('12');
  // Day 12: 8,402 lines, 1,090 of them in cabins or lifeboats, 31 by speakers 3 and 50.
  const sumOver = async (select) => {
    let sum = 0;
    for (const value of await optionValues(select)) {
      await choose(select, value);
      sum += await chatCount(opened.page);
    }
    await choose(select, '0');
    return sum;
  };
  assert.equal(await sumOver('location'), 8402 - 1090);
  assert.equal(await sumOver('player'), 8402 - 31);
  assert.equal(await chatCount(opened.page), 8402);
  assert.deepEqual(opened.errors, []);
});

test('the longest text is drawn whole', async () => {
  const longest = Chat.load().entries.reduce((a, b) => (b.message.length > a.message.length ? b : a));
  const stored = longest.message;
  const expected = visible(stored).replace(/\n/g, '');
  const shownDay = longest.day;

  await clickDay(String(shownDay));
  await chatSettled(opened.page);
  const shown = await opened.page.evaluate(() => {
    let best = null;
    for (const wrapper of chat_bar.getContentElement().children) {
      if (!best || wrapper.textContent.length > best.textContent.length) best = wrapper;
    }
    return { text: best.textContent, breaks: best.firstElementChild.querySelectorAll('br').length };
  });
  assert.ok(stored.length >= 368219);
  assert.ok(shown.text.endsWith(expected), 'the whole text, up to its last character');
  assert.equal(shown.breaks, stored.split('<br>').length - 1);
});
