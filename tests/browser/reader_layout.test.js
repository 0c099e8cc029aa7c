'use strict';
// The reader layout in headless Chromium on the real tables: the chat takes
// the window's height and the page its width, at the window sizes of a
// reader (1024 x 768, 1280 x 1024, a narrow window, twice the pixels), with
// every day button, the filters and the whole chat area on screen; the text
// size keys and controls work there and nowhere else; and the look as
// designed comes back exactly when the reader layout goes.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { openSession, BUILD } = require('./lib/harness');
const { waitForChat } = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

async function open(viewport, deviceScaleFactor = 1) {
  const context = await session.browser.newContext({ viewport, deviceScaleFactor });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.url('/'));
  await waitForChat(page);
  return { page, errors, close: () => context.close() };
}

// Boxes of what the reader must reach, and the page's own extent.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    return {
      view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
      page: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
      days: Array.from(document.querySelectorAll('.deck_button'), box),
      filters: ['location', 'player', 'search'].map((id) => box(document.getElementById(id))),
      chat: box(document.getElementById('history_chat')),
      tools: box(document.getElementById('reader_tools')),
      font: getComputedStyle(document.querySelector('#history_chat .chat_message')).fontSize,
    };
  });
}

const inside = (box, view, what) => assert.ok(box.left >= -0.5 && box.top >= -0.5 && box.right <= view.width + 0.5 &&
  box.bottom <= view.height + 0.5, `${what} on screen: ${JSON.stringify(box)} in ${JSON.stringify(view)}`);

test('the reader layout at a reader\'s window sizes: everything on screen, the chat the window\'s height', async (t) => {
  const sizes = [
    // [what, viewport, device pixels per CSS pixel]
    ['1024 x 768', { width: 1024, height: 768 }, 1],
    ['1280 x 1024', { width: 1280, height: 1024 }, 1],
    ['a desktop at scale 2: 1024 x 768 at twice the pixels', { width: 1024, height: 768 }, 2],
    ['a narrow window, 640 x 600', { width: 640, height: 600 }, 1],
    ['a small window at scale 2: 960 x 540', { width: 960, height: 540 }, 2],
  ];
  for (const [what, viewport, scale] of sizes) {
    await t.test(what, async () => {
      const opened = await open(viewport, scale);
      const { page } = opened;
      await page.click('hr');
      await page.keyboard.press('l');
      const seen = await layout(page);
      assert.equal(seen.page.width, seen.view.width, 'no sideways scrolling');
      assert.equal(seen.page.height, seen.view.height, 'the page fits the window; the chat scrolls');
      seen.days.forEach((day, i) => inside(day, seen.view, `day button ${12 + i}`));
      seen.filters.forEach((box, i) => inside(box, seen.view, `filter ${i}`));
      inside(seen.chat, seen.view, 'chat area');
      inside(seen.tools, seen.view, 'controls');
      // The chat takes what the controls leave of the window's height.
      const others = seen.chat.top + (seen.view.height - seen.tools.top);
      assert.ok(seen.chat.height >= seen.view.height - others - 2, `chat height ${seen.chat.height}`);
      assert.ok(seen.chat.height >= seen.view.height * 0.45, `chat takes most of the window: ${seen.chat.height} of ${seen.view.height}`);
      assert.equal(seen.font, '16px');
      const name = `reader_layout_${viewport.width}x${viewport.height}${scale === 2 ? '_scale2' : ''}.png`;
      await page.screenshot({ path: path.join(BUILD, name) });
      t.diagnostic(`screenshot ${name}; chat ${Math.round(seen.chat.width)} x ${Math.round(seen.chat.height)}`);
      assert.deepEqual(opened.errors, []);
      await opened.close();
    });
  }
});

test('text size: Ctrl with plus, minus and 0 and the controls, in the reader layout only', async (t) => {
  const opened = await open({ width: 1024, height: 768 });
  const { page } = opened;
  const read = () => page.evaluate(() => ({
    size: ViewState.current().text_size,
    body: getComputedStyle(document.body).fontSize,
    line: getComputedStyle(document.querySelector('#history_chat .chat_message')).fontSize,
    shown: document.getElementById('text_size_shown').textContent,
  }));
  // Whether the page took a key (a browser left alone would zoom).
  await page.evaluate(() => document.addEventListener('keydown', (e) => { window.__taken = e.defaultPrevented; }));
  const taken = () => page.evaluate(() => window.__taken);
  await page.click('hr');

  await t.test('as designed the keys do nothing: the page keeps 12 px and leaves them alone', async () => {
    for (const key of ['Control+Equal', 'Control+Minus', 'Control+0']) {
      await page.keyboard.press(key);
      assert.equal(await taken(), false, key);
    }
    const seen = await read();
    assert.deepEqual([seen.body, seen.line], ['12px', '12px']);
    assert.equal(await page.isVisible('#text_larger'), false, 'no text size controls');
  });
  await page.keyboard.press('l');
  // [keys, size afterwards]
  const steps = [
    [[], 16], [['Control+Equal'], 18], [['Control+Equal', 'Control+Equal'], 22], [['Control+Minus'], 20],
    [['Control+0'], 16], [['Control+Minus', 'Control+Minus', 'Control+Minus', 'Control+Minus'], 12],
    [['Control+Minus'], 12], [['Control+0'], 16],
  ];
  for (const [keys, size] of steps) {
    await t.test(`${keys.join(', ') || 'reader layout'}: ${size} px`, async () => {
      for (const key of keys) {
        await page.keyboard.press(key);
        assert.equal(await taken(), true, `${key} taken by the page`);
      }
      assert.deepEqual(await read(), { size, body: `${size}px`, line: `${size}px`, shown: `${size} px` });
    });
  }
  await t.test('the controls: Larger and Smaller, the largest and smallest sizes disabled', async () => {
    await page.click('#text_larger');
    assert.equal((await read()).size, 18);
    await page.click('#text_smaller');
    await page.click('#text_smaller');
    await page.click('#text_smaller');
    assert.equal((await read()).size, 12);
    assert.equal(await page.isDisabled('#text_smaller'), true);
    for (let i = 0; i < 12; i++) await page.keyboard.press('Control+Equal');
    assert.equal((await read()).size, 40);
    assert.equal(await page.isDisabled('#text_larger'), true);
  });
  await t.test('at 40 px every day button and filter can still be reached', async () => {
    const seen = await layout(page);
    seen.days.forEach((day, i) => assert.ok(day.width > 0 && day.right <= seen.view.width + 0.5, `day ${12 + i}`));
    assert.equal(seen.page.width, seen.view.width, 'no sideways scrolling');
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await page.screenshot({ path: path.join(BUILD, 'reader_layout_40px.png') });
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('the look as designed comes back exactly after the reader layout, text sizes and colours', async () => {
  const opened = await open({ width: 1024, height: 768 });
  const { page } = opened;
  // Every element but the row of controls and the dialogs, and of the chat
  // its first 40 lines.
  const look = () => page.evaluate(() => {
    const content = document.querySelector('#history_chat .simplebar-content');
    const first = new Set(Array.from(content.children).slice(0, 40));
    return Array.from(document.querySelectorAll('body *'), (e) => {
    if (e.closest('#reader_tools') || e.closest('.page_dialog') || e.closest('.page_dialog_layer')) return null;
    if (content.contains(e) && e !== content) {
      let line = e;
      while (line.parentElement !== content) line = line.parentElement;
      if (!first.has(line)) return null;
    }
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return [e.tagName, e.id, e.className, Math.round(r.left * 10), Math.round(r.top * 10), Math.round(r.width * 10),
      Math.round(r.height * 10), s.color, s.backgroundImage, s.backgroundColor, s.fontSize, s.fontFamily].join('|');
    }).filter(Boolean);
  });
  const before = await look();
  await page.click('hr');
  await page.keyboard.press('l');
  await page.keyboard.press('Control+Equal');
  await page.selectOption('#colours_choice', 'dark');
  await page.selectOption('#colours_choice', 'legible');
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('l');
  await page.selectOption('#colours_choice', 'own');
  await page.mouse.move(1, 1);
  await page.evaluate(() => document.activeElement.blur());
  assert.deepEqual(await look(), before);
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
