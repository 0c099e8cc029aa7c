'use strict';
// Back and Forward over the reader's views: a sequence of days, filters, a
// typed query, a line opened in its day and its scene, each step brought
// back with its day, filters, query, opened line and scroll position, by
// Alt+Left / Alt+Right and by the two controls; a choice made again is no
// step; a reload starts afresh at day 12.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const {
  historyTable, fixtureChat, LOCATIONS, TRANSLATION, openChatPage, chatSettled, waitForChat,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const DAY = 86400;
const PLACES = ['12', '13', 1005, 2014];

function rowsOf(count) {
  const rows = [];
  for (const day of [0, 1]) {
    for (let i = 0; i < count; i++) {
      const id = i % 3 ? '4' : '5';
      rows.push({
        time: day * DAY + 100 + i * 30,
        entry: { id, name: `P${id}`, locationId: PLACES[i % 4], color: '#223344', message: `${i % 5 ? 'line' : 'tea'} ${12 + day}.${i}` },
      });
    }
  }
  return rows;
}

// What the reader sees: the choices, the field, the chat's lines, the line
// at the top of the chat and how far it stands from the top, the marked
// line, the controls.
function seen(page) {
  return page.evaluate(() => {
    const scroller = chat_bar.getScrollElement();
    const area = scroller.getBoundingClientRect();
    const lines = Array.from(chat_bar.getContentElement().children);
    const top = lines.find((l) => l.getBoundingClientRect().bottom > area.top + 0.5);
    const steps = document.getElementById('view_steps');
    const marked = document.querySelector('#history_chat [aria-current="true"]');
    return {
      choice: {
        day: document.querySelector('.deck_button[aria-pressed="true"]').dataset.day,
        location: document.getElementById('location').value,
        player: document.getElementById('player').value,
        query: document.getElementById('search').value,
        line: ViewState.current().line,
        scene: ViewState.current().scene,
      },
      lines: lines.map((l) => l.firstElementChild.textContent),
      top: top ? top.firstElementChild.textContent : null,
      offset: top ? top.getBoundingClientRect().top - area.top : null,
      marked: marked ? marked.firstElementChild.textContent : null,
      controls: steps === null || steps.hidden ? null
        : Array.from(steps.querySelectorAll('button'), (b) => `${b.textContent}${b.disabled ? ' (off)' : ''}`),
    };
  });
}

// Scrolls the chat so that its line `index` stands at the top with 7 px of
// it above the chat's top (again, as lines out of sight take their real
// height once they come near).
function scrollTo(page, index) {
  return page.evaluate(async (i) => {
    const scroller = chat_bar.getScrollElement();
    const line = chat_bar.getContentElement().children[i];
    for (let tries = 0, still = 0; tries < 30 && still < 3; tries++) {
      const want = ChatRenderer.offsetIn(scroller, line) + 7;
      still = Math.abs(scroller.scrollTop - want) < 0.5 ? still + 1 : 0;
      scroller.scrollTop = want;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    }
  }, index);
}

async function settledView(page) {
  await page.waitForTimeout(50); // popstate comes as a task of its own
  await chatSettled(page);
  return seen(page);
}

test('Back and Forward bring each view back as it was left', async (t) => {
  const rows = rowsOf(200);
  const chat = fixtureChat(rows);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  const { page } = opened;
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null);

  const views = [];
  const keep = async (what) => {
    const view = await seen(page);
    views.push({ what, view });
    return view;
  };
  await t.test('at start: no controls', async () => {
    const view = await seen(page);
    assert.equal(view.controls, null);
    assert.equal(view.lines.length, 200);
  });
  // The views of the sequence, each scrolled before the next choice.
  await scrollTo(page, 120);
  await keep('day 12, scrolled');
  await page.click('.deck_button[data-day="13"]');
  await chatSettled(page);
  await scrollTo(page, 40);
  await keep('day 13');
  await page.click('.deck_button[data-day="13"]'); // the same choice again: no step
  await chatSettled(page);
  await scrollTo(page, 40);
  await page.selectOption('#player', '5');
  await chatSettled(page);
  await scrollTo(page, 30);
  await keep('day 13, player 5');
  await page.click('#search');
  await page.keyboard.type('te', { delay: 150 });
  await page.waitForTimeout(300);
  await page.keyboard.type('a', { delay: 150 });
  await page.waitForFunction(() => ViewState.current().query === 'tea' && !SearchField.pending());
  await chatSettled(page);
  await scrollTo(page, 6);
  await keep('the typed query "tea"');
  const hit = chat.lines(13, { player: '5' }).filter((e) => /tea/.test(e.message))[8];
  await page.locator('#history_chat .simplebar-content > div').nth(8).hover();
  await page.click('#history_chat .line_tools button:text("context")');
  await chatSettled(page);
  await keep('a line opened in its day');
  await page.keyboard.press('Shift+Enter');
  await chatSettled(page);
  await keep('its scene');

  await t.test('the views were what they say', () => {
    const [first, second, third, fourth, fifth, sixth] = views.map((v) => v.view);
    assert.deepEqual([first.choice.day, first.top], ['12', chat.lines(12)[120].text]);
    assert.deepEqual([second.choice.day, second.lines], ['13', chat.lines(13).map((e) => e.text)]);
    assert.deepEqual(third.lines, chat.lines(13, { player: '5' }).map((e) => e.text));
    assert.deepEqual([fourth.choice.query, fourth.lines.length], ['tea', 14]);
    assert.deepEqual([fifth.marked, fifth.choice.line, fifth.choice.player], [hit.text, hit.id, '0']);
    assert.deepEqual([sixth.marked, sixth.choice.scene], [hit.text, hit.location]);
    assert.deepEqual(sixth.controls, ['\u25c0 Back', 'Forward \u25b6 (off)']);
  });

  // Back through all of them: Alt+Left, then the control.
  for (let i = views.length - 2; i >= 0; i--) {
    await t.test(`back to: ${views[i].what}`, async () => {
      if (i % 2) await page.keyboard.press('Alt+ArrowLeft');
      else await page.click('#view_steps button:first-child');
      const view = await settledView(page);
      const want = views[i].view;
      assert.deepEqual(view.choice, want.choice);
      assert.deepEqual(view.lines, want.lines);
      assert.equal(view.top, want.top);
      assert.ok(Math.abs(view.offset - want.offset) <= 1, `the top line at ${view.offset}, was ${want.offset}`);
      assert.equal(view.marked, want.marked);
      if (i === 0) assert.deepEqual(view.controls, ['\u25c0 Back (off)', 'Forward \u25b6']);
    });
  }
  await t.test('Back on the first view stays on the page', async () => {
    await page.keyboard.press('Alt+ArrowLeft');
    const view = await settledView(page);
    assert.deepEqual(view.choice, views[0].view.choice);
    assert.equal(page.url(), session.url('/'));
  });
  // Forward again to the end.
  for (let i = 1; i < views.length; i++) {
    await t.test(`forward to: ${views[i].what}`, async () => {
      if (i % 2) await page.keyboard.press('Alt+ArrowRight');
      else await page.click('#view_steps button:last-child');
      const view = await settledView(page);
      const want = views[i].view;
      assert.deepEqual([view.choice, view.lines, view.top, view.marked], [want.choice, want.lines, want.top, want.marked]);
      assert.ok(Math.abs(view.offset - want.offset) <= 1, `the top line at ${view.offset}, was ${want.offset}`);
    });
  }
  await t.test('a new choice after Back drops the views ahead', async () => {
    await page.keyboard.press('Alt+ArrowLeft');
    await settledView(page);
    await page.click('.deck_button[data-day="12"]');
    const view = await settledView(page);
    assert.deepEqual(view.controls, ['\u25c0 Back', 'Forward \u25b6 (off)']);
  });
  await t.test('a reload starts afresh at day 12', async () => {
    await page.click('.deck_button[data-day="13"]');
    await chatSettled(page);
    await page.reload();
    await waitForChat(page);
    const view = await seen(page);
    assert.deepEqual([view.choice.day, view.choice.query, view.controls], ['12', '', null]);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
