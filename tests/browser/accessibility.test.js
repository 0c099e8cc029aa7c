'use strict';
// axe-core (pinned in tests/package.json) over the page in every layout and
// view a reader can open: the look as designed, the reader layout, legible
// colours and the dark theme, a search, the chat's current line and a line
// opened in its day, the dialogs, the note that offers to continue, and the
// message box. No rule of axe's default set may be violated anywhere.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { axeViolations } = require('./lib/axe');
const { openReader } = require('./fixtures/reader_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const settled = (page) => page.waitForFunction(() => !document.getElementById('history_chat').hasAttribute('aria-busy'));
const blur = (page) => page.evaluate(() => document.activeElement.blur());

// [view, how a reader opens it (from the view before), how it is left]
const VIEWS = [
  ['the look as designed', async () => {}],
  ['a search with its marks and counts', async (page) => {
    await page.fill('#search', 'tea');
    await page.waitForFunction(() => ViewState.current().query === 'tea' && !SearchField.pending());
  }],
  ['the chat\'s current line with its tools', async (page) => {
    await page.focus('#history_chat .simplebar-content-wrapper');
    await page.keyboard.press('ArrowDown');
  }],
  ['a line opened in its day, with its chip', async (page) => {
    await page.keyboard.press('Enter');
  }],
  ['its scene', async (page) => {
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Shift+Enter');
  }],
  ['the keep dialog', async (page) => { await page.keyboard.press('k'); }, async (page) => { await page.keyboard.press('Enter'); }],
  ['the kept lines', async (page) => { await page.click('#kept_button'); }, async (page) => { await page.keyboard.press('Escape'); }],
  ['the list of keys', async (page) => { await blur(page); await page.keyboard.press('?'); }, async (page) => { await page.keyboard.press('Escape'); }],
  ['the save dialog', async (page) => { await page.keyboard.press('Control+s'); }, async (page) => { await page.keyboard.press('Escape'); }],
  ['what saving did, in the status line', async (page) => { await page.evaluate(() => ReaderTools.say('Saved solmerand-12-nov.md.')); }],
  ['legible colours', async (page) => { await page.selectOption('#colours_choice', 'legible'); }],
  ['the dark theme', async (page) => { await page.selectOption('#colours_choice', 'dark'); }],
  ['the reader layout, dark', async (page) => { await blur(page); await page.keyboard.press('l'); }],
  ['the reader layout at the largest text', async (page) => {
    await page.selectOption('#colours_choice', 'legible');
    for (let i = 0; i < 12; i++) await page.keyboard.press('Control+Equal');
  }],
  ['the message box', async (page) => { await page.evaluate(() => ShowMessage('Request error.')); }],
];

test('no accessibility violation in any layout or view', async (t) => {
  const opened = await openReader(session);
  const { page } = opened;
  for (const [view, openView, leave] of VIEWS) {
    await t.test(view, async () => {
      await openView(page);
      await settled(page);
      assert.deepEqual(await axeViolations(page), []);
      if (leave) await leave(page);
    });
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('the note that offers to continue, after a reload', async () => {
  const opened = await openReader(session);
  const { page } = opened;
  await page.click('.deck_button[data-day="15"]');
  await settled(page);
  await page.evaluate(() => { chat_bar.getScrollElement().scrollTop = 400; });
  await page.waitForFunction(() => /"day":15/.test(localStorage.getItem('solmerand.place') || ''));
  await page.reload();
  await settled(page);
  assert.equal(await page.isVisible('#continue_button'), true);
  assert.deepEqual(await axeViolations(page), []);
  await opened.close();
});

// The views beside the chat, in each look: [view, how a reader opens it,
// when it is drawn].
const SIDE_VIEWS = [
  ['the all-days list of a search\'s hits', async (page) => {
    await page.fill('#search', 'the');
    await page.waitForFunction(() => ViewState.current().query === 'the' && !SearchField.pending());
    await page.click('#results_toggle');
  }, () => !document.getElementById('results_list').hidden && document.querySelector('#results_list .result_hit') !== null],
  ['the overview', async (page) => {
    await page.click('#overview_button');
  }, () => document.querySelector('#archive_panel:not([hidden]) .panel_view:not([aria-busy])') !== null],
  ['a speaker\'s page', async (page) => {
    await page.click('#archive_panel a[data-way="speaker:7"], #archive_panel [data-way="speaker:7"]');
  }, () => /^speaker:7$/.test(ViewState.current().panel) && document.querySelector('#archive_panel .panel_view:not([aria-busy])') !== null],
  ['a place\'s page', async (page) => {
    await page.click('#archive_panel [data-way="place:12"]');
  }, () => /^place:12$/.test(ViewState.current().panel) && document.querySelector('#archive_panel .panel_view:not([aria-busy])') !== null],
];
// [look, how it is set from the look as designed]
const LOOKS = [
  ['the look as designed', async () => {}],
  ['the reader layout, light', async (page) => { await page.click('#layout_button'); }],
  ['the reader layout, dark', async (page) => {
    await page.click('#layout_button');
    await page.selectOption('#colours_choice', 'dark');
  }],
];

test('no accessibility violation in the views beside the chat, in each look', async (t) => {
  for (const [look, setLook] of LOOKS) {
    const opened = await openReader(session);
    const { page } = opened;
    await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);
    await setLook(page);
    for (const [view, openView, drawn] of SIDE_VIEWS) {
      await t.test(`${look}: ${view}`, async () => {
        await openView(page);
        await page.waitForFunction(drawn);
        await settled(page);
        assert.deepEqual(await axeViolations(page), []);
      });
    }
    assert.deepEqual(opened.errors, []);
    await opened.close();
  }
});
