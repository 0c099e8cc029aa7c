'use strict';
// Legible colours: every speaker colour of the data, in a line of its own
// with a search mark in it, measured as shown. In the speakers' own colours
// (the look as designed) each line shows its colour unchanged, and only the
// marked words take a colour that reads on the mark; legible, in
// the designed layout and in the reader layout, and in the dark theme, each
// reaches a contrast of 4.5:1 against the ground it stands on (the darkest
// parchment behind the chat, the plain parchment, the dark ground) and
// against the search's marks, with its hue kept. The chosen day's match
// count reads at 4.5:1 too.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { openSession, BUILD } = require('./lib/harness');
const { Chat } = require('../oracle/expected_chat');
const { storedText, historyTable, LOCATIONS, TRANSLATION, openChatPage, waitForChat, chatSettled } = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

// ---- Colour arithmetic of the test's own (WCAG 2) ---------------------------

const rgbOf = (text) => {
  const hex = /^#([0-9a-f]{6})$/i.exec(text);
  if (hex) return [0, 2, 4].map((i) => parseInt(hex[1].slice(i, i + 2), 16));
  const rgb = /rgba?\((\d+), (\d+), (\d+)/.exec(text);
  return rgb.slice(1, 4).map(Number);
};
const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};
// HSL hue in degrees and saturation.
function hueOf([r, g, b]) {
  const [R, G, B] = [r / 255, g / 255, b / 255];
  const max = Math.max(R, G, B);
  const min = Math.min(R, G, B);
  const d = max - min;
  if (d === 0) return { hue: 0, saturation: 0 };
  const l = (max + min) / 2;
  const saturation = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let hue;
  if (max === R) hue = ((G - B) / d) % 6;
  else if (max === G) hue = (B - R) / d + 2;
  else hue = (R - G) / d + 4;
  return { hue: (hue * 60 + 360) % 360, saturation };
}
const hueDistance = (a, b) => Math.min(Math.abs(a - b), 360 - Math.abs(a - b));

// ---- One line per speaker colour of the data --------------------------------

const chat = Chat.load();
const COLOURS = [...new Set(chat.entries.map((e) => e.color))];
const WORD = 'lantern';
const ROWS = COLOURS.map((color, i) => ({
  time: 100 + i,
  entry: { id: String(1 + (i % 40)), name: `Speaker ${i}`, locationId: '12', color, message: `Line ${i} holds the ${WORD} word.` },
}));

// Every line's colour as shown, with the colour of the ground right behind it
// and of its mark.
function readLines(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#history_chat .chat_message > .chat_message'), (line) => {
    const ground = (element) => {
      for (let e = element; e; e = e.parentElement) {
        const colour = getComputedStyle(e).backgroundColor;
        if (!/rgba\(0, 0, 0, 0\)|transparent/.test(colour)) return colour;
      }
      return null;
    };
    const mark = line.querySelector('mark');
    return {
      style: line.getAttribute('style'),
      colour: getComputedStyle(line).color,
      markColour: mark ? getComputedStyle(mark).color : null,
      markGround: mark ? getComputedStyle(mark).backgroundColor : null,
      ground: ground(line),
    };
  }));
}

// The darkest pixel of the parchment image where it lies behind the chat
// area, as the panel stretches it.
function darkestParchment(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const panel = document.querySelector('.players_list').getBoundingClientRect();
    const area = document.getElementById('history_chat').getBoundingClientRect();
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(panel.width);
      canvas.height = Math.round(panel.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      const x = Math.floor(area.left - panel.left);
      const y = Math.floor(area.top - panel.top);
      const data = context.getImageData(x, y, Math.ceil(area.width), Math.min(Math.ceil(area.height), canvas.height - y)).data;
      let best = null;
      for (let i = 0; i < data.length; i += 4) {
        const lum = 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
        if (best === null || lum < best.lum) best = { lum, rgb: [data[i], data[i + 1], data[i + 2]] };
      }
      resolve(best.rgb);
    };
    image.src = '/images/list_bg.png';
  }));
}

async function openColours() {
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(ROWS) },
  });
  await waitForChat(opened.page);
  await opened.page.fill('#search', WORD);
  await opened.page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), WORD);
  await chatSettled(opened.page);
  return opened;
}

test(`the speakers' ${COLOURS.length} colours: as designed unchanged; legible and dark at 4.5:1 with their hue`, async (t) => {
  assert.equal(COLOURS.length, 194, 'the data holds 194 speaker colours');
  const opened = await openColours();
  const { page } = opened;

  await t.test('as designed: every line in its speaker\'s own colour, on the parchment image', async () => {
    const lines = await readLines(page);
    assert.equal(lines.length, COLOURS.length);
    assert.deepEqual(lines.map((l) => rgbOf(l.colour)), COLOURS.map(rgbOf));
    assert.deepEqual(lines.map((l) => l.style), COLOURS.map((c) => `color: ${c};`));
  });

  await t.test('as designed, the words a search marks read at 4.5:1 on their mark, in their speaker\'s hue', async () => {
    const lines = await readLines(page);
    const faults = lines.filter((l) => contrast(rgbOf(l.markColour), rgbOf(l.markGround)) < 4.5
      || (hueOf(rgbOf(l.markColour)).saturation > 0.05 && hueDistance(hueOf(rgbOf(l.markColour)).hue, hueOf(rgbOf(l.colour)).hue) > 4));
    assert.deepEqual(faults, []);
  });

  const modes = [
    // [what, layout, colours, ground of the lines: 'parchment image' or read from the page]
    ['legible in the designed layout', 'designed', 'legible', 'image'],
    ['legible in the reader layout', 'reader', 'legible', 'page'],
    ['dark theme in the reader layout', 'reader', 'dark', 'page'],
    ['dark theme in the designed layout', 'designed', 'dark', 'page'],
  ];
  for (const [what, layout, colours, groundFrom] of modes) {
    await t.test(what, async () => {
      await page.evaluate(([l, c]) => ViewState.change({ layout: l, colours: c }), [layout, colours]);
      const lines = await readLines(page);
      const image = groundFrom === 'image' ? await darkestParchment(page) : null;
      if (image) t.diagnostic('darkest parchment behind the chat: ' + image.join(', '));
      const faults = [];
      let least = Infinity;
      let widestHueShift = 0;
      lines.forEach((line, i) => {
        const own = rgbOf(COLOURS[i]);
        const shown = rgbOf(line.colour);
        const ground = image || rgbOf(line.ground);
        const onGround = contrast(shown, ground);
        const onMark = contrast(rgbOf(line.markColour), rgbOf(line.markGround));
        least = Math.min(least, onGround, onMark);
        if (onGround < 4.5 || onMark < 4.5) faults.push(`${COLOURS[i]} -> ${line.colour}: ${onGround.toFixed(2)} / mark ${onMark.toFixed(2)}`);
        // A colour that reads stays as it is. (On the parchment image the page
        // reckons with its darkest shade behind the chat over the panel
        // heights both engines give, a shade darker than in any one layout:
        // a colour within 0.25 of the target may move a little.)
        const margin = image ? 0.25 : 0;
        if (contrast(own, ground) >= 4.5 + margin && contrast(own, rgbOf(line.markGround)) >= 4.5 && shown.join() !== own.join()) {
          faults.push(`${COLOURS[i]} reads already, yet shows ${line.colour}`);
        }
        // Moved no further than needed: just past the target.
        const changed = shown.join() !== own.join();
        if (changed && Math.min(onGround, onMark) > 4.5 + margin + 0.15) {
          faults.push(`${COLOURS[i]} -> ${line.colour} moved further than needed: ${Math.min(onGround, onMark).toFixed(2)}`);
        }
        const [a, b] = [hueOf(own), hueOf(shown)];
        // Whole channel values move a dark colour's hue a little.
        if (a.saturation > 0.05 && b.saturation > 0.05) widestHueShift = Math.max(widestHueShift, hueDistance(a.hue, b.hue));
      });
      assert.deepEqual(faults, []);
      assert.ok(widestHueShift <= 4, `hue kept within 4 degrees (widest shift ${widestHueShift.toFixed(2)})`);
      t.diagnostic(`${what}: least contrast ${least.toFixed(2)}, widest hue shift ${widestHueShift.toFixed(2)} degrees`);
    });
  }

  await t.test('back to the speakers\' own colours: every line as designed again', async () => {
    await page.evaluate(() => ViewState.change({ layout: 'designed', colours: 'own' }));
    const lines = await readLines(page);
    assert.deepEqual(lines.map((l) => rgbOf(l.colour)), COLOURS.map(rgbOf));
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('the chosen day\'s match count: legible at 4.5:1 on the pressed button; screenshots', async (t) => {
  const opened = await openColours();
  const { page } = opened;
  const countColours = () => page.$eval('.deck_button[aria-pressed="true"]', (b) => {
    const after = getComputedStyle(b, '::after');
    return { colour: after.color, ground: after.backgroundColor, text: b.getAttribute('data-matches') };
  });
  await t.test('as designed: the dark red count on the pressed button, below 4.5:1 there', async () => {
    const count = await countColours();
    assert.equal(count.text, String(COLOURS.length));
    assert.equal(count.colour, 'rgb(122, 26, 16)');
  });
  for (const colours of ['legible', 'dark']) {
    await t.test(colours, async () => {
      await page.evaluate((c) => ViewState.change({ colours: c }), colours);
      const count = await countColours();
      assert.ok(contrast(rgbOf(count.colour), rgbOf(count.ground)) >= 4.5, JSON.stringify(count));
      await page.screenshot({ path: path.join(BUILD, `legible_colours_${colours}.png`) });
    });
  }
  await opened.close();
});

test('the colour arithmetic of the page module: darker on light grounds, lighter on dark ones, unchanged where it reads', async (t) => {
  const opened = await openChatPage(session, { translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable([]) } });
  const { page } = opened;
  // [colour, grounds, what must hold]
  const cases = [
    ['#a68b55', ['#e8d7b2'], 'darker, reads'],
    ['#000000', ['#e8d7b2'], 'unchanged'],
    ['#ffffff', ['#1f1b16'], 'unchanged'],
    ['#0c447a', ['#1f1b16', '#3f3414'], 'lighter, reads'],
    ['#808080', ['#808080'], 'reads'],
  ];
  for (const [colour, grounds, expect] of cases) {
    await t.test(`${colour} on ${grounds.join(', ')}: ${expect}`, async () => {
      const shown = await page.evaluate(([c, g]) => LegibleColours.shownOn(c, g), [colour, grounds]);
      const least = Math.min(...grounds.map((g) => contrast(rgbOf(shown), rgbOf(g))));
      assert.ok(least >= 4.5, `${shown}: ${least}`);
      if (expect === 'unchanged') assert.equal(shown, colour);
      if (expect.startsWith('darker')) assert.ok(luminance(rgbOf(shown)) < luminance(rgbOf(colour)));
      if (expect.startsWith('lighter')) assert.ok(luminance(rgbOf(shown)) > luminance(rgbOf(colour)));
    });
  }
  await opened.close();
});

// As designed, a line's colour needs no rule of the page's: only its marks
// do. A day filling without a search adds no style rule (the lines would be
// tried against each); every rule added once a long chat is in makes the
// engine lay out the whole page again (WebKitGTK: seconds a rule once a day
// was marked), so the colours read from the history's stored texts have
// their rules all at once, when the first mark is met; only a colour that
// the texts hide from that reading is met as its line comes, and ruled once
// one of its lines holds a mark.
test('as designed: no rule while nothing is marked; the first mark makes every colour\'s at once, and later ones add none but for a colour met late', async (t) => {
  const DAY = 86400;
  const LATE = '#fdfd96'; // pale: on the mark's ground it must change
  const rows = [{ time: 100, entry: { id: '1', name: 'First', locationId: '12', color: '#000000', message: 'The first day.' } }]
    .concat(COLOURS.map((color, i) => ({
      time: DAY + 100 + i,
      entry: {
        id: String(1 + (i % 40)), name: `Speaker ${i}`, locationId: '12', color,
        message: i % 2 === 0 ? `Line ${i} holds the ${WORD} word.` : `Line ${i} holds none.`,
      },
    })))
    .concat([{
      // The colour member written with a blank, as JSON allows.
      time: DAY + 100 + COLOURS.length,
      text: storedText({ id: '41', name: 'Late', locationId: '12', color: LATE, message: `The last holds the ${WORD} word.` })
        .replace('"color":"', '"color": "'),
    }]);
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  const { page } = opened;
  await waitForChat(page);
  // The page's style rules on a line's own style, in every sheet.
  const rules = () => page.evaluate(() => Array.from(document.styleSheets)
    .flatMap((sheet) => Array.from(sheet.cssRules))
    .filter((rule) => rule.cssText.includes('.chat_message[style=')).length);
  const before = await rules();
  await page.click('#day_buttons [data-day="13"]');
  await page.waitForFunction((n) => document.querySelectorAll('#history_chat .chat_message > .chat_message').length === n,
    COLOURS.length + 1, { timeout: 60000 });
  await chatSettled(page);

  await t.test('the day of every colour in, no search: no rule, every line in its own colour', async () => {
    assert.equal(before, 0);
    assert.equal(await rules(), 0);
    const lines = await readLines(page);
    assert.deepEqual(lines.map((l) => rgbOf(l.colour)), COLOURS.concat([LATE]).map(rgbOf));
  });

  // The rules' count each time the page's style sheets change.
  await page.evaluate(() => {
    window.__ruleCounts = [];
    const count = () => Array.from(document.styleSheets).flatMap((sheet) => Array.from(sheet.cssRules))
      .filter((rule) => rule.cssText.includes('.chat_message[style=')).length;
    const sheet = document.getElementById('legible_colours');
    new MutationObserver(() => window.__ruleCounts.push(count())).observe(sheet, { childList: true, characterData: true, subtree: true });
    const insert = CSSStyleSheet.prototype.insertRule;
    CSSStyleSheet.prototype.insertRule = function () {
      const at = insert.apply(this, arguments);
      window.__ruleCounts.push(count());
      return at;
    };
  });

  await t.test('searched: every marked word reads at 4.5:1 on its mark; the rules made in one change, then one more for the colour met late', async () => {
    await page.fill('#search', WORD);
    await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), WORD);
    await chatSettled(page);
    const lines = await readLines(page);
    const marked = lines.filter((l) => l.markColour !== null);
    assert.equal(marked.length, Math.ceil(COLOURS.length / 2) + 1);
    assert.deepEqual(marked.filter((l) => contrast(rgbOf(l.markColour), rgbOf(l.markGround)) < 4.5), []);
    assert.deepEqual(lines.map((l) => rgbOf(l.colour)), COLOURS.filter((c, i) => i % 2 === 0).concat([LATE]).map(rgbOf));
    const counts = await page.evaluate(() => window.__ruleCounts);
    assert.equal(counts.length, 2, `the sheet changed ${counts.length} times: ${counts}`);
    assert.ok(counts[0] > 1 && counts[1] === counts[0] + 1, `rules after each change: ${counts}`);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
