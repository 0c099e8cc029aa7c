'use strict';
// The chat is filled in slices after its first screen: what the reader ends
// up with must not depend on that. A click or a filter change while a day is
// still being filled leaves only the new choice's lines, once each, in order;
// a word wider than the chat area still scrolls it sideways (lines out of
// sight are skipped by the engine, but not such a line); the last line of
// the longest day can be scrolled to and read; a new choice shows from its
// first line, wherever the previous one was scrolled to.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const { Chat } = require('../oracle/expected_chat');
const {
  historyTable, LOCATIONS, TRANSLATION, openChatPage, chatMarkup, chatSettled, waitForChat,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const DAY = 86400;

// Clicks day 12 (3,000 lines, or 1,500 for one place) and, while it is
// being filled, runs `first` in the page, then `second`: at once (`when`
// 'stale', so that day 12's lines may still be there) or after as many
// frames as it takes for them to be gone ('adding', 600 frames at most);
// resolves to whether the chat was still being filled then, how many of the
// first choice's lines (`firstLines`, their markups) led the chat, and how
// many nodes followed them.
function interrupt(page, first, second, when, firstLines) {
  return page.evaluate(async ([a, b, phase, lines]) => {
    const act = (what) => {
      if (what[0] === 'day') document.querySelector(`.deck_button[data-day="${what[1]}"]`).click();
      else {
        const select = document.getElementById(what[0]);
        select.value = what[1];
        select.dispatchEvent(new Event('change'));
      }
    };
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const nodes = chat_bar.getContentElement().childNodes;
    const leading = () => {
      let count = 0;
      while (count < nodes.length && count < lines.length && nodes[count].outerHTML === lines[count]) count++;
      return count;
    };
    act(['day', '12']);
    await frame();
    const leadBusy = document.getElementById('history_chat').hasAttribute('aria-busy');
    act(a);
    for (let frames = 0; phase === 'adding' && frames < 600 && (frames === 0 || nodes.length > leading()); frames++) {
      await frame();
    }
    const busy = leadBusy && document.getElementById('history_chat').hasAttribute('aria-busy');
    const inPlace = leading();
    const after = nodes.length - inPlace;
    act(b);
    return { busy, inPlace, after };
  }, [first, second, when, firstLines]);
}

// Every line's markup once the chat has settled, after an uninterrupted run
// of the same choice (a day clicked twice to start afresh).
async function uninterrupted(page, dayValue) {
  await page.click(`.deck_button[data-day="${dayValue}"]`);
  await chatSettled(page);
  return chatMarkup(page);
}

test('a choice made while a day is being filled: only its lines, once each, in order', async (t) => {
  // Three days of 3,000 lines each, every line distinct; places 12 and 13 alternate.
  const rows = [];
  for (const d of [0, 1, 2]) {
    for (let i = 0; i < 3000; i++) {
      rows.push({
        time: d * DAY + 34 + i,
        entry: { id: '1', name: `d${12 + d}n${i}`, locationId: i % 2 ? '13' : '12', color: '#000000', message: `line ${i}` },
      });
    }
  }
  for (let i = 0; i < 5; i++) {
    rows.push({ time: 3 * DAY + 34 + i, entry: { id: '1', name: `d15n${i}`, locationId: '12', color: '#000000', message: `line ${i}` } });
  }
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  const { page } = opened;
  const expected = {};
  for (const d of ['13', '14', '15', '12']) expected[d] = await uninterrupted(page, d);
  await page.selectOption('#location', '13');
  expected['12@13'] = await chatMarkup(page);
  await page.selectOption('#location', '0');
  await chatSettled(page);
  assert.equal(expected['12'].length, 3000);
  assert.equal(expected['12@13'].length, 1500);
  assert.equal(expected['15'].length, 5);

  // [what, first choice, its lines, second choice, its lines]
  const cases = [
    ['a day click while another day fills', ['day', '13'], '13', ['day', '14'], '14'],
    ['a click on the same day while it fills', ['day', '12'], '12', ['day', '12'], '12'],
    ['a filter change while a day fills', ['day', '12'], '12', ['location', '13'], '12@13'],
    ['the filter undone while the filtered day fills', ['location', '0'], '12', ['day', '12'], '12'],
    ['a click on a day of a few lines while another day fills', ['day', '13'], '13', ['day', '15'], '15'],
  ];
  // A choice's lines are taken out at once, unless it was still being
  // filled and the engine takes lines out dearly (not Chromium: the test
  // makes it think otherwise for two of the rounds); then they stay below
  // the new first screen until slices take them out, before the new lines
  // go on.
  const rounds = [
    ['taken out at once', Infinity, 'stale'],
    ['taken out later, still there', -1, 'stale'],
    ['taken out later, the new lines being added', -1, 'adding'],
  ];
  for (const [how, deferUs, when] of rounds) {
    await page.evaluate((us) => {
      ChatRenderer.tuning.staleDeferUs = us === null ? Infinity : us;
      ChatRenderer.tuning.staleDeferLines = Infinity;
    }, Number.isFinite(deferUs) ? deferUs : null);
    for (const [what, first, firstKey, second, key] of cases) {
      await t.test(`${what} (the previous lines ${how})`, async () => {
        const state = await interrupt(page, first, second, when, expected[firstKey]);
        assert.ok(state.busy, 'still being filled when the first and second choices came');
        assert.ok(state.inPlace > 0 && state.inPlace < expected[firstKey].length, `lines in place then: ${state.inPlace}`);
        assert.equal(state.after > 0, deferUs < 0 && when === 'stale', `nodes after them: ${state.after}`);
        assert.deepEqual(await chatMarkup(page), expected[key]);
      });
    }
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// The many lines of a long list are dear to take out: where lines out of
// sight are not skipped, they stay below the new first screen while it is
// painted, and the next slice takes them out; but not where the new lines
// are too few to hide them, nor in a day's chat (there a whole day goes at
// once, so that the clicks that follow do not wait for it). A fill around a
// line keeps the line still, and the last line stands no lower than the
// lines allow.
test('the many lines of a long list go after the new first screen, unless they would show', async (t) => {
  const rows = [{ time: 34, entry: { id: '1', name: 'Ann', locationId: '12', color: '#000000', message: 'line' } }];
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  // [what, a long list or not, the new lines (their count), the line a fill
  // starts around (or none), whether the previous lines stay at first]
  const cases = [
    ['a long list after another', true, 2500, null, true],
    ['a short list after a long one', true, 5, null, false],
    ['around a line in the middle', true, 2500, 1250, true],
    ['around the last line', true, 2500, 2499, false],
    ['a chat after another', false, 2500, null, false],
  ];
  for (const [what, long, count, at, stays] of cases) {
    await t.test(what, async () => {
      const state = await opened.page.evaluate(async ([long, count, at]) => {
        const box = document.createElement('div');
        box.style.cssText = 'height: 300px; width: 400px';
        document.body.appendChild(box);
        const bar = new SimpleBar(box);
        const content = bar.getContentElement();
        const scroller = bar.getScrollElement();
        const view = ChatRenderer.create(bar, null, () => {}, { long });
        const filled = () => new Promise((resolve) => view.whenFilled(resolve));
        const old = [];
        for (let i = 0; i < 3000; i++) old.push(`old ${i}`);
        view.showLines(old, true);
        await filled();
        const fresh = [];
        for (let i = 0; i < count; i++) fresh.push(`new ${i}`);
        const part = (from, n, step) => {
          const markups = [];
          let i = from;
          while (markups.length < n && i >= 0 && i < count) { markups.push(fresh[i]); i += step; }
          return { markups: step > 0 ? markups : markups.slice().reverse(), plain: true, done: i < 0 || i >= count, next: i };
        };
        let below = at;
        let above = at === null ? 0 : at - 1;
        if (at === null) view.showLines(fresh, true);
        else {
          view.showAround({
            after: (n) => { const p = part(below, n, 1); below = p.next; return p; },
            before: (n) => { const p = part(above, n, -1); above = p.next; return p; },
          }, { centre: true });
        }
        const texts = () => Array.from(content.children, (line) => line.textContent);
        const first = texts();
        const lineTop = () => {
          const line = Array.from(content.children).find((l) => l.textContent === `new ${at}`);
          return line.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
        };
        const placed = at === null ? 0 : lineTop();
        await filled();
        const result = {
          leading: first.findIndex((text) => text.startsWith('old')), old: first.filter((text) => text.startsWith('old')).length,
          firstNew: first.filter((text) => text.startsWith('new')).length, lines: texts(), placed, moved: at === null ? 0 : lineTop() - placed,
          middle: scroller.clientHeight / 2, bottom: scroller.scrollHeight - scroller.scrollTop - scroller.clientHeight,
        };
        box.remove();
        return result;
      }, [long, count, at]);
      const expected = Array.from({ length: count }, (_, i) => `new ${i}`);
      assert.deepEqual(state.lines, expected, 'the new lines, once each, in order');
      assert.equal(state.old > 0, stays, `previous lines there at first: ${state.old}`);
      if (stays) {
        assert.equal(state.old, 3000);
        assert.equal(state.leading, state.firstNew, 'the previous lines below the new ones');
      }
      if (at === 1250) assert.ok(Math.abs(state.moved) <= 1, `the line moved by ${state.moved} px`);
      if (at === 1250) assert.ok(Math.abs(state.placed - state.middle) < 20, `the line at ${state.placed}, the middle at ${state.middle}`);
      if (at === 2499) assert.ok(state.bottom < 1, 'the last line at the bottom, as far as the lines allow');
    });
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('a word wider than the chat area, drawn in a later slice, scrolls the area sideways', async () => {
  const rows = [];
  for (let i = 0; i < 400; i++) {
    const message = i === 300 ? 'x'.repeat(4000) : `line ${i}`;
    rows.push({ time: 34 + i, entry: { id: '1', name: 'Ann', locationId: '12', color: '#000000', message } });
  }
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  const shown = await opened.page.evaluate(async () => {
    const scroller = chat_bar.getScrollElement();
    const before = scroller.scrollWidth > scroller.clientWidth;
    scroller.scrollLeft = 1000;
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
    const track = document.querySelector('#history_chat .simplebar-track.simplebar-horizontal');
    return {
      lines: chat_bar.getContentElement().children.length,
      wide: before,
      scrolled: scroller.scrollLeft,
      track: getComputedStyle(track).visibility,
    };
  });
  assert.deepEqual(shown, { lines: 400, wide: true, scrolled: 1000, track: 'visible' });
  await opened.close();
});

// Lines out of sight are left to the engine to skip, by a rule of its own
// style sheet; a line that might stick out of the chat is kept out of it.
// The lines' markup is the same either way.
test('lines out of sight are skipped, but not those that might be wider than the chat', async (t) => {
  const cases = [
    ['plain words', 'a few short words', 'auto'],
    ['one word wider than the chat', 'y'.repeat(3000), 'visible'],
    ['a character of unmeasured width', 'seal \ufdfd\ufdfd\ufdfd\ufdfd', 'visible'],
    ['the same as a numeric entity', 'seal &#65021;&#65021;&#65021;&#65021;', 'visible'],
    ['a named entity', 'fish &amp; chips', 'auto'],
    ['markup other than text', 'an <b>old</b> hand', 'visible'],
  ];
  const rows = [];
  for (let i = 0; i < 600; i++) {
    const special = i >= 400 && (i - 400) % 20 === 0 ? cases[(i - 400) / 20] : undefined;
    const message = special ? special[1] : `line ${i}`;
    rows.push({ time: 34 + i, entry: { id: '1', name: 'Ann', locationId: '12', color: '#000000', message } });
  }
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  const seen = await opened.page.evaluate(() => {
    const lines = [...chat_bar.getContentElement().children];
    return {
      lines: lines.length,
      wrappers: lines.filter((line) => line.outerHTML.startsWith('<div class="chat_message"><div class=')).length,
      first: getComputedStyle(lines[0]).contentVisibility,
      far: lines.slice(400).map((line) => getComputedStyle(line).contentVisibility),
    };
  });
  assert.equal(seen.lines, 600);
  assert.equal(seen.wrappers, 600, 'every wrapper holds its class and nothing else');
  assert.equal(seen.first, 'auto');
  for (const [k, [what, , expected]] of cases.entries()) {
    await t.test(what, () => {
      assert.equal(seen.far[k * 20], expected);
      assert.equal(seen.far[k * 20 + 1], 'auto', 'the line after it');
    });
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// Whether skipping lines out of sight pays is read from what the fill's
// slices cost, whatever their size: a region whose slices cost more the more
// lines are in stops skipping, and so does every other region of the page
// (the engine is the same); a flat cost, in slices of any size, or a pause
// now and then, does not stop it. The slices are played to a region of the
// test's own, at the sizes and costs of each case.
test('skipping stops, in every region, once the slices cost more with the lines in, and only then', async (t) => {
  const cases = [
    ['a flat cost per line, in slices a sixteenth of the lines in', { share: 16, perLine: 0.15, perShown: 0 }, null],
    ['a flat cost per line, in the least slices', { share: 0, perLine: 0.15, perShown: 0 }, null],
    ['a flat cost with a pause of 500 ms in two slices in a row, now and then', { share: 16, perLine: 0.15, perShown: 0, pauses: true }, null],
    ['a cost that grows with the lines in, in big slices', { share: 16, perLine: 0.15, perShown: 0.05 }, 1000],
    ['a cost that grows with the lines in, in the least slices', { share: 0, perLine: 0.15, perShown: 0.05 }, 1000],
  ];
  const rows = [];
  for (let i = 0; i < 60; i++) rows.push({ time: 34 + i, entry: { id: '1', name: 'Ann', locationId: '12', color: '#000000', message: `line ${i}` } });
  for (const [what, costs, before] of cases) {
    await t.test(what, async () => {
      const opened = await openChatPage(session, {
        translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
      });
      await waitForChat(opened.page);
      const seen = await opened.page.evaluate((model) => {
        const content = document.createElement('div');
        content.id = 'slices_played';
        content.style.cssText = 'width: 400px; font: ' + getComputedStyle(chat_bar.getContentElement()).font;
        for (let i = 0; i < 20; i++) content.appendChild(document.createElement('div')).textContent = 'a line';
        document.body.appendChild(content);
        const skip = ChatSkip.create('#slices_played > div');
        skip.begin(content);
        const chatLine = chat_bar.getContentElement().lastElementChild;
        const result = { begun: skip.active(), chatBefore: getComputedStyle(chatLine).contentVisibility, stoppedAt: null };
        let shown = 30;
        let added = 100;
        for (let slice = 0; shown < 20000 && result.stoppedAt === null; slice++) {
          shown += added;
          let spent = 1 + model.perLine * added + model.perShown * shown;
          if (model.pauses && slice % 50 >= 48) spent += 500;
          skip.noteSlice(shown, added, spent);
          if (!skip.active()) result.stoppedAt = shown;
          added = Math.max(20, model.share > 0 ? Math.round(shown / model.share) : 0);
        }
        result.chatAfter = getComputedStyle(chatLine).contentVisibility;
        return result;
      }, costs);
      assert.ok(seen.begun, 'the region skips lines at first');
      assert.equal(seen.chatBefore, 'auto');
      if (before === null) {
        assert.equal(seen.stoppedAt, null);
        assert.equal(seen.chatAfter, 'auto', 'the chat goes on skipping');
      } else {
        assert.ok(seen.stoppedAt !== null && seen.stoppedAt < before, `stopped at ${seen.stoppedAt} lines`);
        assert.equal(seen.chatAfter, 'visible', 'the chat stops skipping too');
      }
      assert.deepEqual(opened.errors, []);
      await opened.close();
    });
  }
});

test('the last line of the longest day can be scrolled to and read', async () => {
  const last = Chat.load().lines(12).pop();
  const { clock, name } = last;

  const opened = await openChatPage(session);
  await waitForChat(opened.page);
  const seen = await opened.page.evaluate(async () => {
    const scroller = chat_bar.getScrollElement();
    // Lines not yet seen are laid out at a guessed height: the chat is as
    // long as they are once they come into sight, as a reader scrolls on.
    for (let tries = 0; tries < 10 && scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1; tries++) {
      scroller.scrollTop = scroller.scrollHeight;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
    }
    const lines = chat_bar.getContentElement().children;
    const line = lines[lines.length - 1];
    const area = scroller.getBoundingClientRect();
    const box = line.firstElementChild.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + 5, box.top + box.height / 2);
    return {
      lines: lines.length,
      atBottom: Math.abs(scroller.scrollTop + scroller.clientHeight - scroller.scrollHeight) <= 1,
      inView: box.top >= area.top && box.bottom <= area.bottom,
      hitsIt: hit !== null && line.contains(hit),
      text: line.textContent,
    };
  });
  assert.equal(seen.lines, 8402);
  assert.ok(seen.atBottom, 'scrolled to the bottom');
  assert.ok(seen.inView, 'the last line lies inside the chat area');
  assert.ok(seen.hitsIt, 'the last line is what shows there');
  assert.ok(seen.text.startsWith('(') && seen.text.includes(`, ${clock}) ${name}`), seen.text.slice(0, 80));
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('a new choice is shown from its first line, however far the previous one was scrolled', async () => {
  const opened = await openChatPage(session);
  await waitForChat(opened.page);
  const seen = await opened.page.evaluate(async () => {
    const scroller = chat_bar.getScrollElement();
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    scroller.scrollTop = scroller.scrollHeight;
    await frame();
    const scrolledTo = scroller.scrollTop;
    document.querySelector('.deck_button[data-day="13"]').click();
    await frame();
    const area = scroller.getBoundingClientRect();
    const hit = document.elementFromPoint(area.left + 10, area.top + 5);
    const first = chat_bar.getContentElement().firstElementChild;
    return {
      scrolledTo,
      top: scroller.scrollTop,
      busy: document.getElementById('history_chat').hasAttribute('aria-busy'),
      hitsFirst: hit !== null && first.contains(hit),
      first: first.textContent,
    };
  });
  assert.ok(seen.scrolledTo > 100000, `day 12 scrolled to ${seen.scrolledTo}`);
  assert.ok(seen.busy, 'day 13 still being drawn');
  assert.equal(seen.top, 0);
  assert.ok(seen.hitsFirst, 'the first line of day 13 shows at the top of the chat');
  await chatSettled(opened.page);
  assert.equal(seen.first, await opened.page.evaluate(() => chat_bar.getContentElement().firstElementChild.textContent));
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// A long list's slices add at least a sixteenth of its lines; but where no
// line is skipped and the lines are dear, no slice holds the page (and the
// reader's keys) for much longer than 400 ms. The page's clock is made to
// run 1 ms for each line the region holds, so that every line costs 1 ms.
test('a long list fills in slices of a sixteenth of its lines, but no longer than 400 ms each where no line is skipped', async (t) => {
  const rows = [];
  for (let i = 0; i < 40; i++) rows.push({ time: 34 + i, entry: { id: '1', name: 'Ann', locationId: '12', color: '#000000', message: `line ${i}` } });
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows) },
  });
  await waitForChat(opened.page);
  const cases = [
    ['cheap lines', 0, (slices) => Math.max(...slices.filter((s) => s.before >= 9600).map((s) => s.added)) >= 600],
    ['lines of 1 ms each', 1, (slices) => slices.filter((s) => s.before >= 800).every((s) => s.added <= 440)],
  ];
  for (const [what, ms, fits] of cases) {
    await t.test(what, async () => {
      const slices = await opened.page.evaluate(async (lineMs) => {
        const box = document.createElement('div');
        box.style.cssText = 'height: 300px; width: 400px';
        document.body.appendChild(box);
        const bar = new SimpleBar(box);
        const content = bar.getContentElement();
        const now = performance.now.bind(performance);
        performance.now = () => now() + lineMs * content.childElementCount;
        const view = ChatRenderer.create(bar, null, () => {}, { long: true });
        const seen = [];
        const observer = new MutationObserver((records) => {
          let added = 0;
          for (const record of records) added += record.addedNodes.length;
          seen.push({ before: content.childElementCount - added, added });
        });
        observer.observe(content, { childList: true });
        const markups = [];
        for (let i = 0; i < 16000; i++) markups.push(`line ${i}`);
        view.showLines(markups, true);
        await new Promise((resolve) => view.whenFilled(resolve));
        observer.disconnect();
        performance.now = now;
        const result = { slices: seen, lines: content.childElementCount };
        box.remove();
        return result;
      }, ms);
      assert.equal(slices.lines, 16000);
      assert.ok(fits(slices.slices), JSON.stringify(slices.slices.map((s) => [s.before, s.added])));
    });
  }
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
