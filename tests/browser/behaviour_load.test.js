'use strict';
// The load chain and the message box: failures of each table, clicks while
// the history table is still on its way, closing and replacing messages.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const {
  historyTable, LOCATIONS, TRANSLATION, openChatPage, chatMarkup, chatCount, chatSettled,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const DAY = 86400;
const said = (name, time, locationId) =>
  ({ time, entry: { id: '1', name, locationId, message: 'm', color: '#000000' } });
const HISTORY = historyTable([said('early', 34, '12'), said('bridge13', DAY, '12'), said('deck13', DAY + 1, '13')]);
const GOOD = { translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: HISTORY } };

const TRANSLATION_FAILED = 'Ошибка загрузки перевода страницы.<br>Error loading page translation.';
const ALL = ['json/translate.json', 'json/locations.json', 'json/history.json'];

const messageShown = (page) => page.evaluate(() => ({
  text: document.getElementById('error_text').innerHTML,
  box: getComputedStyle(document.getElementById('error')).display,
  layer: getComputedStyle(document.getElementById('error_close')).display,
}));

test('each failure of the load chain: its message, the requests made, the chat', async (t) => {
  const status = (code) => ({ status: code, body: 'failed' });
  const notJson = { body: '{"cut off' };
  const noResponse = { abort: true };
  // [what, tables, message, requests made, chat lines drawn (null: "Loading..." stays)]
  const cases = [
    ['translation 500', { translate: status(500) }, TRANSLATION_FAILED, ALL, 1],
    ['translation without response', { translate: noResponse }, TRANSLATION_FAILED, ALL, 1],
    ['translation not JSON', { translate: notJson }, TRANSLATION_FAILED, ALL, 1],
    ['locations 404', { locations: status(404) }, TRANSLATION.REQUEST_ERROR, ALL.slice(0, 2), null],
    ['locations without response', { locations: noResponse }, TRANSLATION.REQUEST_ERROR, ALL.slice(0, 2), null],
    ['locations not JSON', { locations: notJson }, TRANSLATION.REQUEST_ERROR, ALL.slice(0, 2), null],
    ['history 500', { history: status(500) }, TRANSLATION.REQUEST_ERROR, ALL, null],
    ['history without response', { history: noResponse }, TRANSLATION.REQUEST_ERROR, ALL, null],
    ['history not JSON', { history: notJson }, TRANSLATION.REQUEST_ERROR, ALL, null],
    ['translation and locations 500', { translate: status(500), locations: status(500) }, 'Request error.', ALL.slice(0, 2), null],
    ['translation without response, history not JSON', { translate: noResponse, history: notJson }, 'Request error.', ALL, null],
  ];
  for (const [what, failing, message, requests, lines] of cases) {
    await t.test(what, async () => {
      const opened = await openChatPage(session, { ...GOOD, ...failing });
      const { page } = opened;
      await page.waitForFunction((expected) => document.getElementById('error_text').innerHTML === expected, message);
      await page.waitForFunction((expected) => window.__requests.length === expected, requests.length);
      if (lines !== null) await page.waitForFunction(() => Array.isArray(history));
      assert.deepEqual(await messageShown(page), { text: message, box: 'block', layer: 'block' });
      assert.deepEqual((await opened.requests()).map((r) => r.url), requests);
      if (lines === null) assert.deepEqual(await chatMarkup(page), ['Loading...']);
      else assert.equal(await chatCount(page), lines);
      assert.deepEqual(opened.errors, []);
      await opened.close();
    });
  }
});

test('a good start: three requests in order, never two at once, day 12 drawn', async () => {
  const opened = await openChatPage(session, GOOD);
  await opened.page.waitForFunction(() => Array.isArray(history));
  await chatSettled(opened.page);
  assert.deepEqual(await opened.requests(), ALL.map((url) => ({ url, outstanding: 0 })));
  assert.deepEqual(await opened.page.$$eval('.chat_name', (s) => s.map((n) => n.textContent)), ['early']);
  assert.equal(await opened.page.evaluate(() => getComputedStyle(document.getElementById('error')).display), 'none');
  await opened.close();
});

test('clicks before the history arrives empty the chat; the values chosen are drawn on arrival', async () => {
  const opened = await openChatPage(session, { ...GOOD, history: { stall: true, body: HISTORY } });
  const { page } = opened;
  await page.waitForFunction(() => window.__requests.length === 3);
  assert.deepEqual(await chatMarkup(page), ['Loading...']);
  await page.click('.deck_button[data-day="13"]');
  assert.deepEqual(await chatMarkup(page), []);
  await page.selectOption('#location', '13');
  assert.deepEqual(await chatMarkup(page), []);
  assert.deepEqual(opened.console, [], 'nothing is reported before the history has arrived');
  await opened.release('history');
  await page.waitForFunction(() => Array.isArray(history));
  await chatSettled(page);
  assert.deepEqual(await page.$$eval('.chat_name', (s) => s.map((n) => n.textContent)), ['deck13']);
  assert.deepEqual(opened.console, ['0']);
  await opened.close();
});

test('message box: the dimming layer closes it, the box does not; a second message replaces the first; a critical one stays', async (t) => {
  const opened = await openChatPage(session, { ...GOOD, locations: { status: 500, body: '' } });
  const { page } = opened;
  await page.waitForFunction(() => document.getElementById('error_text').innerHTML !== '');

  await t.test('a click on the box leaves it open', async () => {
    await page.click('#error');
    assert.deepEqual(await messageShown(page), { text: TRANSLATION.REQUEST_ERROR, box: 'block', layer: 'block' });
  });
  await t.test('a click on the dimming layer closes box and layer, nothing else', async () => {
    await page.mouse.click(5, 5);
    assert.deepEqual(await messageShown(page), { text: TRANSLATION.REQUEST_ERROR, box: 'none', layer: 'none' });
    assert.deepEqual(await chatMarkup(page), ['Loading...']);
  });
  await t.test('a second message replaces the first', async () => {
    await page.evaluate(() => { ShowMessage('first'); ShowMessage('second <b>one</b>'); });
    assert.deepEqual(await messageShown(page), { text: 'second <b>one</b>', box: 'block', layer: 'block' });
    await page.mouse.click(5, 5);
    assert.equal((await messageShown(page)).box, 'none');
  });
  await t.test('a critical message cannot be closed', async () => {
    await page.evaluate(() => ShowCriticalMessage('critical'));
    await page.mouse.click(5, 5);
    assert.deepEqual(await messageShown(page), { text: 'critical', box: 'block', layer: 'block' });
    assert.equal(await page.evaluate(() => critical_message), 1);
    await page.evaluate(() => ShowMessage('later'));
    await page.mouse.click(5, 5);
    assert.deepEqual(await messageShown(page), { text: 'later', box: 'block', layer: 'block' });
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
