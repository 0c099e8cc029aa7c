'use strict';
// The archive at a glance: the overview, a speaker's page and a place's page
// show the oracle's figures (real tables, with and without a search); every
// way in leads where it says (a heatmap cell to the first line of its hour,
// a name in the chat to its speaker, a scene to its first line); Esc and
// Back return to exactly the view the reader came from; the views pass the
// accessibility checker; screenshots of the three views.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openSession, BUILD } = require('./lib/harness');
const { axeViolations } = require('./lib/axe');
const { Chat } = require('../oracle/expected_chat');
const {
  historyTable, fixtureChat, LOCATIONS, TRANSLATION, openChatPage, chatSettled, waitForChat,
} = require('./fixtures/chat_page');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const format = (n) => n.toLocaleString('en-US');
const lines = (n) => `${format(n)} ${n === 1 ? 'line' : 'lines'}`;

async function ready(page) {
  await waitForChat(page);
  await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null, null, { timeout: 180000 });
  await chatSettled(page);
}

// Waits until the view on show is drawn whole (what stands below its first
// screen comes a frame later; the view is busy until then).
function viewDrawn(page) {
  return page.waitForFunction(() => !document.getElementById('archive_panel').hidden
    && document.querySelector('#archive_panel .panel_view:not([aria-busy])') !== null);
}

// Opens a view as the reader would (panel value: 'overview', 'speaker:94')
// and waits until it is drawn.
async function openView(page, value) {
  await page.evaluate((v) => ViewState.change({ panel: v }), value);
  await page.waitForFunction((v) => ViewState.current().panel === v, value);
  await viewDrawn(page);
}

// The figures the overview shows.
function shownOverview(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('archive_panel');
    const section = (heading) => Array.from(panel.querySelectorAll('section')).find((s) => s.querySelector('h3').textContent.startsWith(heading));
    const labels = (s) => Array.from(s.querySelectorAll('.chart_item'), (i) => i.getAttribute('aria-label'));
    const ways = (s) => Array.from(s.querySelectorAll('.chart_item'), (i) => i.getAttribute('data-way'));
    const rows = (id) => Array.from(document.querySelectorAll(`#${id}_table tbody tr`), (r) => [r.querySelector('[data-way]').getAttribute('data-way'), r.lastElementChild.textContent]);
    return {
      selection: panel.querySelector('.panel_selection').textContent,
      cells: Object.fromEntries(Array.from(panel.querySelectorAll('svg.heatmap rect.chart_item'), (r) => [`${12 + Number(r.dataset.row)}:${r.dataset.col}`, r.getAttribute('aria-label')])),
      days: labels(section('Lines per day')),
      topSpeakers: [ways(section('Who')), labels(section('Who'))],
      topPlaces: [ways(section('Where')), labels(section('Where'))],
      speakers: rows('all_speakers'),
      places: rows('all_places'),
    };
  });
}

// What the oracle says the overview shows, in the same words.
function expectedOverview(chat, figures, names) {
  const cellText = (day, hour) => {
    const n = figures.cells[`${day}:${hour}`] || 0;
    return `${day} Nov., ${String(hour).padStart(2, '0')}:00 to ${String(hour + 1).padStart(2, '0')}:00: ${n > 0 ? lines(n) : 'no lines'}`;
  };
  return {
    cellText,
    days: Array.from({ length: 10 }, (_, d) => `${12 + d} Nov.: ${lines(figures.perDay[12 + d] || 0)}`),
    topSpeakers: [figures.speakers.slice(0, 10).map(([id]) => `speaker:${id}`), figures.speakers.slice(0, 10).map(([id, n]) => `${names.get(id)}: ${lines(n)}`)],
    topPlaces: figures.places.slice(0, 10).map(([id]) => `place:${id}`),
    speakers: figures.speakers.map(([id, n]) => [`speaker:${id}`, format(n)]),
    places: figures.places.map(([id, n]) => [`place:${id}`, format(n)]),
  };
}

// Over the real tables the colour contrast is left to the check on small
// tables below: axe cannot judge text over the parchment (an image) anyway,
// and with a day's 8,000 lines under the view it takes minutes to say so.
const REAL_TABLES_AXE = { include: '#archive_panel', disable: ['color-contrast'] };

test('the real tables: the views show the oracle\'s figures; ways in; screenshots; accessibility', async (t) => {
  const chat = Chat.load();
  const opened = await openChatPage(session);
  const { page } = opened;
  await ready(page);
  // The display name of every speaker: the name most of their lines carry.
  const names = new Map();
  for (const id of new Set(chat.entries.map((e) => e.player))) names.set(id, chat.speaker(id, []).name);

  await t.test('overview of the whole archive: heatmap cells, lines per day, the top ten, both lists', async () => {
    await openView(page, 'overview');
    const shown = await shownOverview(page);
    const figures = Chat.overview(chat.selection());
    const expected = expectedOverview(chat, figures, names);
    assert.equal(shown.selection, `All ${lines(figures.total)} of the ten days.`);
    // The busiest hour, the first and the last hour of the event, a quiet one.
    for (const [day, hour] of [[21, 9], [12, 10], [21, 14], [13, 4], [17, 23]]) {
      assert.equal(shown.cells[`${day}:${hour}`], expected.cellText(day, hour));
    }
    assert.equal(shown.cells['21:9'], '21 Nov., 09:00 to 10:00: 1,501 lines');
    assert.match(shown.cells['12:9'], /had not begun/);
    assert.match(shown.cells['21:16'], /was over/);
    assert.deepEqual(shown.days, expected.days);
    assert.deepEqual(shown.topSpeakers, expected.topSpeakers);
    assert.deepEqual(shown.topPlaces[0], expected.topPlaces);
    assert.deepEqual(shown.speakers, expected.speakers);
    assert.deepEqual(shown.places, expected.places);
    assert.equal(shown.speakers.length, 194, 'the narrators 3 and 50 among them');
    assert.ok(shown.speakers.some(([way]) => way === 'speaker:3') && shown.speakers.some(([way]) => way === 'speaker:50'));
    assert.equal(shown.places.length, 242, 'cabins and lifeboats among them');
  });

  await t.test('places that share a name are told apart in the list', async () => {
    const boilers = await page.$$eval('#all_places_table tbody tr', (rows) => rows.map((r) => r.firstElementChild.textContent).filter((n) => n.startsWith('Boiler Room')));
    assert.equal(boilers.length, 6);
    assert.equal(new Set(boilers).size, 6, boilers.join(' | '));
    assert.ok(boilers.includes('Boiler Room (F deck)'));
  });

  await t.test('the lists: filter as you type, sort by name and by lines', async () => {
    await page.fill('#all_speakers_filter', 'dixon');
    const visible = () => page.$$eval('#all_speakers_table tbody tr:not([hidden])', (rows) => rows.map((r) => r.firstElementChild.textContent));
    const dixons = [...names].filter(([, n]) => n.toLowerCase().includes('dixon'));
    assert.deepEqual((await visible()).sort(), dixons.map(([, n]) => n).sort());
    await page.fill('#all_speakers_filter', '');
    await page.click('#all_places_by_name');
    const byName = await page.$$eval('#all_places_table tbody tr', (rows) => rows.map((r) => r.firstElementChild.textContent));
    assert.deepEqual(byName, [...byName].sort((a, b) => a.localeCompare(b, 'en', { sensitivity: 'base', numeric: true })));
    assert.equal(await page.getAttribute('#all_places_table th:first-child', 'aria-sort'), 'ascending');
    await page.click('#all_places_by_lines');
    assert.deepEqual((await shownOverview(page)).places, expectedOverview(chat, Chat.overview(chat.selection()), names).places);
  });

  fs.mkdirSync(BUILD, { recursive: true });
  await page.screenshot({ path: path.join(BUILD, 'archive_overview_chromium.png'), fullPage: true });

  await t.test('no accessibility rule is broken in the overview', async () => {
    assert.deepEqual(await axeViolations(page, REAL_TABLES_AXE), []);
  });

  await t.test('a heatmap cell opens the first line of its hour in its day', async () => {
    const first = chat.selection().find((e) => e.day === 21 && e.clock.startsWith('09:'));
    await page.click('svg.heatmap rect[data-row="9"][data-col="9"]');
    await page.waitForFunction(() => ViewState.current().panel === '' && ViewState.current().line !== '');
    await chatSettled(page);
    const state = await page.evaluate(() => ({ ...ViewState.current() }));
    assert.equal(state.line, first.id);
    assert.equal(state.day, 21);
    const current = await page.$eval('#history_chat [aria-current="true"] > .chat_message', (l) => l.textContent);
    assert.equal(current, first.text);
  });

  await t.test('a speaker\'s page: names, colours, lines per day, first and last line, company', async () => {
    const expected = chat.speaker('94', chat.selection());
    await openView(page, 'speaker:94');
    const shown = await page.evaluate(() => {
      const panel = document.getElementById('archive_panel');
      const list = (label) => Array.from(panel.querySelectorAll(`ul[aria-label="${label}"] li`), (li) => li.textContent);
      const section = (heading) => Array.from(panel.querySelectorAll('section')).find((s) => s.querySelector('h3').textContent.startsWith(heading));
      return {
        title: panel.querySelector('h2').textContent,
        names: list('Names'),
        colours: list('Colours'),
        days: Array.from(section('Lines per day').querySelectorAll('.chart_item'), (i) => i.getAttribute('aria-label')),
        quoted: Array.from(panel.querySelectorAll('.quoted'), (q) => [q.querySelector('h4').textContent, q.querySelector('.quoted_line').textContent, q.querySelector('[data-way]').getAttribute('data-way')]),
        company: Array.from(section('The company').querySelectorAll('.chart_item'), (i) => [i.getAttribute('data-way'), i.getAttribute('aria-label')]),
        places: Array.from(section('Where they').querySelectorAll('.chart_item'), (i) => i.getAttribute('data-way')),
        facts: panel.querySelector('.panel_facts').textContent,
      };
    });
    assert.equal(shown.title, expected.name);
    assert.deepEqual(shown.names, expected.names.map(([n, c]) => `${n} ${format(c)}`));
    assert.deepEqual(shown.colours, expected.colours.map(([c, n]) => `${c} ${format(n)}`));
    assert.deepEqual(shown.days, Array.from({ length: 10 }, (_, d) => `${12 + d} Nov.: ${lines(expected.perDay[12 + d] || 0)}`));
    const byId = new Map(chat.entries.map((e) => [e.id, e]));
    const quoted = (heading, id) => {
      const e = byId.get(id);
      return [`${heading}: ${e.day} Nov., ${e.clock}`, e.text, `line:${chat.records.findIndex((r) => r.id === id)}`];
    };
    assert.deepEqual(shown.quoted, [quoted('First line', expected.first), quoted('Last line', expected.last)]);
    assert.deepEqual(shown.company, expected.company.slice(0, 10).map(([id, n]) => [`speaker:${id}`, `${names.get(id)}: ${lines(n)} near theirs`]));
    assert.deepEqual(shown.places, expected.places.slice(0, 10).map(([id]) => `place:${id}`));
    assert.equal(shown.facts, `${lines(expected.total)}: ${format(expected.total - expected.actions)} spoken, ${format(expected.actions)} actions (speaker id 94).`);
    await page.screenshot({ path: path.join(BUILD, 'archive_speaker_chromium.png'), fullPage: true });
    assert.deepEqual(await axeViolations(page, REAL_TABLES_AXE), []);
  });

  await t.test('a place\'s page: lines per day and per hour, who was there most', async () => {
    const figures = Chat.place('156', chat.selection());
    await openView(page, 'place:156');
    const labels = (heading) => page.$$eval('#archive_panel section', (sections, h) => {
      const s = sections.find((x) => x.querySelector('h3').textContent.startsWith(h));
      return Array.from(s.querySelectorAll('.chart_item'), (i) => i.getAttribute('aria-label'));
    }, heading);
    assert.deepEqual(await labels('Lines per day'), figures.perDay.map((n, d) => `${12 + d} Nov.: ${lines(n)}`));
    // The hours lead nowhere: the picture's figures stand in its table for screen readers.
    const hourRows = await page.$$eval('#archive_panel section', (sections) => {
      const s = sections.find((x) => x.querySelector('h3').textContent.startsWith('Lines per in-game hour'));
      return Array.from(s.querySelectorAll('table tr'), (r) => [r.querySelector('th').textContent, r.querySelector('td').textContent]);
    });
    assert.deepEqual(hourRows, figures.perHour.map((n, h) => [String(h).padStart(2, '0'), format(n)]));
    assert.deepEqual(await labels('Who was here most'), figures.speakers.slice(0, 10).map(([id, n]) => `${names.get(id)}: ${lines(n)}`));
    assert.match(await page.textContent('#archive_panel .panel_facts'), new RegExp(`^A place.*\\. ${lines(figures.total)} from ${format(figures.speakers.length)} speakers`));
  });

  await t.test('a place\'s page: its scenes, each opened at its first line', async () => {
    const expected = chat.scenes('156', chat.selection());
    await openView(page, 'place:156');
    const rows = () => page.$$eval('#archive_panel .scene_table tbody tr', (trs) => trs.map((tr) => [...tr.cells].slice(0, 4).map((c) => c.textContent)));
    const asRows = (scenes) => scenes.map((s) => [`${s.day} Nov.`, s.start, s.end, format(s.lines)]);
    assert.deepEqual(await rows(), asRows(expected.slice(0, 40)));
    await page.click('#archive_panel .scenes_more');
    assert.deepEqual(await rows(), asRows(expected));
    await page.screenshot({ path: path.join(BUILD, 'archive_place_chromium.png'), fullPage: true });
    assert.deepEqual(await axeViolations(page, REAL_TABLES_AXE), []);
    const scene = expected[7];
    await page.click(`#archive_panel .scene_table tbody tr:nth-child(8) button`);
    await page.waitForFunction(() => ViewState.current().panel === '' && ViewState.current().line !== '');
    await chatSettled(page);
    const state = await page.evaluate(() => ({ ...ViewState.current() }));
    assert.deepEqual([state.line, state.scene, state.day], [scene.first, '156', scene.day]);
    const shownLines = await page.$$eval('#history_chat .simplebar-content > div > .chat_message', (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(shownLines, chat.lines(scene.day, { location: '156' }).map((e) => e.text), 'the day in that place');
  });

  await t.test('with a search: the overview counts what it finds', async () => {
    await page.evaluate(() => ViewState.change({ scene: '0', line: '' }));
    await page.fill('#search', 'captain');
    await page.waitForFunction(() => ViewState.current().query === 'captain' && !SearchField.pending());
    await chatSettled(page);
    await page.click('#overview_button');
    await viewDrawn(page);
    const figures = Chat.overview(chat.selection({ query: 'captain' }));
    const shown = await shownOverview(page);
    assert.equal(shown.selection, `The ${lines(figures.total)} that hold \u201ccaptain\u201d, across the ten days.`);
    const expected = expectedOverview(chat, figures, names);
    assert.deepEqual(shown.days, expected.days);
    assert.deepEqual(shown.speakers, expected.speakers);
    assert.deepEqual(shown.places, expected.places);
    for (const key of Object.keys(figures.cells).slice(0, 5)) {
      const [day, hour] = key.split(':').map(Number);
      assert.equal(shown.cells[`${day}:${hour}`], expected.cellText(day, hour));
    }
  });

  await t.test('with a place filter and a search: the overview counts what both leave', async () => {
    // A choice of filter closes the view; the busiest place with an option in the filter.
    const options = await page.$$eval('#location option', (list) => list.map((o) => o.value).filter((v) => v !== '0'));
    const busiest = options.map((location) => [location, chat.selection({ location, query: 'captain' }).length])
      .sort((a, b) => b[1] - a[1])[0][0];
    await page.selectOption('#location', busiest);
    await chatSettled(page);
    await page.click('#overview_button');
    await viewDrawn(page);
    const figures = Chat.overview(chat.selection({ location: busiest, query: 'captain' }));
    assert.ok(figures.total > 0 && figures.total < Chat.overview(chat.selection({ query: 'captain' })).total);
    const shown = await shownOverview(page);
    assert.match(shown.selection, new RegExp(`^The ${lines(figures.total)} `));
    const expected = expectedOverview(chat, figures, names);
    // A day with no line here opens nothing, so it is no control of the chart.
    assert.deepEqual(shown.days, expected.days.filter((text) => !text.endsWith(': 0 lines')));
    assert.deepEqual(shown.speakers, expected.speakers);
    assert.deepEqual(shown.places, expected.places);
    await page.selectOption('#location', '0');
    await chatSettled(page);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// ---- Ways in, Esc and Back, on small tables ---------------------------------

const DAY = 86400;
// Day 12: 60 lines in two places by turns, speakers 4 (Ann) and 5 (Bo), a
// narrator 3 now and then; a scene break after line 30; day 13: 5 lines.
function rows() {
  const out = [];
  for (let i = 0; i < 60; i++) {
    const id = i % 7 === 6 ? '3' : i % 2 ? '5' : '4';
    out.push({
      time: 100 + i * 60 + (i >= 30 ? 3600 : 0),
      entry: { id, name: { 3: 'Narrator', 4: 'Ann', 5: 'Bo' }[id], locationId: i % 3 ? '12' : 1005, color: id === '4' ? '#224466' : '#663322', message: `line ${i}` },
    });
  }
  for (let i = 0; i < 5; i++) out.push({ time: DAY + 100 + i, entry: { id: '4', name: 'Ann', locationId: '13', color: '#224466', message: `day 13 line ${i}` } });
  return out;
}

async function openSmall(viewport) {
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION }, locations: { body: LOCATIONS }, history: { body: historyTable(rows()) },
  }, viewport);
  await ready(opened.page);
  return opened;
}

// Where the reader stands: the view state, the page's and the chat's scroll
// positions, the focus, whether the chat's lines are the very elements they
// were (a drawing would make new ones), the list filters.
function standing(page) {
  return page.evaluate(() => {
    const lines = chat_bar.getContentElement().children;
    if (!window.__marked) {
      window.__marked = true;
      for (const line of lines) line.__kept = true;
    }
    const focus = document.activeElement;
    return {
      state: { ...ViewState.current() },
      pageY: Math.round(window.scrollY),
      chatTop: Math.round(chat_bar.getScrollElement().scrollTop),
      focus: focus ? focus.id || focus.getAttribute('data-way') || focus.className || focus.nodeName : null,
      sameLines: Array.from(lines).every((l) => l.__kept),
      panel: !document.getElementById('archive_panel').hidden,
      filter: !document.getElementById('archive_panel').hidden && document.getElementById('all_speakers_filter')
        ? document.getElementById('all_speakers_filter').value : null,
    };
  });
}

test('ways in from the views and from the chat lead where they say', async (t) => {
  const opened = await openSmall();
  const { page } = opened;
  const chat = fixtureChat(rows());
  const state = () => page.evaluate(() => ({ ...ViewState.current() }));

  await t.test('the key O and the button open the overview; a top speaker opens their page; a place its page', async () => {
    await page.keyboard.press('o');
    await page.waitForFunction(() => ViewState.current().panel === 'overview');
    await page.click('#archive_panel [data-way="speaker:5"].chart_item');
    assert.equal((await state()).panel, 'speaker:5');
    assert.equal(await page.textContent('#archive_panel h2'), 'Bo');
    await page.click('#archive_panel [data-way="place:1005"].chart_item');
    assert.equal((await state()).panel, 'place:1005');
    assert.equal(await page.textContent('#archive_panel h2'), 'Captain');
  });

  await t.test('under the pointer a heatmap cell shows its figure, and hides it when the pointer leaves', async () => {
    await page.evaluate(() => ViewState.change({ panel: 'overview' }));
    await viewDrawn(page);
    const cell = 'svg.heatmap rect[data-row="0"][data-col="10"]';
    await page.hover(cell);
    const expected = await page.getAttribute(cell, 'aria-label');
    assert.equal(expected, `12 Nov., 10:00 to 11:00: ${lines(chat.selection().filter((e) => e.day === 12 && e.clock.startsWith('10:')).length)}`);
    assert.equal(await page.isVisible('#archive_panel .chart_tip'), true);
    assert.equal(await page.textContent('#archive_panel .chart_tip'), expected);
    await page.mouse.move(2, 2);
    assert.equal(await page.isVisible('#archive_panel .chart_tip'), false);
  });

  await t.test('from the keyboard: Tab to the heatmap, arrows, Enter', async () => {
    await page.evaluate(() => ViewState.change({ panel: 'overview' }));
    await page.focus('svg.heatmap rect[tabindex="0"]');
    // The first cell, 12 Nov. 00:00 (before the event); then to 11:00 of 12 Nov.
    await page.keyboard.press('Home');
    for (let i = 0; i < 11; i++) await page.keyboard.press('ArrowRight');
    assert.match(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), /^12 Nov\., 11:00 to 12:00: /);
    assert.equal(await page.isVisible('#archive_panel .chart_tip'), true, 'the figure shows on focus');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => ViewState.current().line !== '');
    const first = chat.selection().find((e) => e.day === 12 && e.clock.startsWith('11:'));
    assert.deepEqual([(await state()).line, (await state()).panel], [first.id, '']);
  });

  await t.test('a click on a speaker\'s name in the chat opens their page; so does the line\'s speaker tool', async () => {
    await page.evaluate(() => ViewState.change({ day: 12, line: '' }));
    await chatSettled(page);
    const lines = await page.$$('#history_chat .simplebar-content > div');
    await (await lines[6].$('.chat_name')).click();
    assert.equal((await state()).panel, 'speaker:3', 'the seventh line is the narrator\'s');
    assert.equal(await page.textContent('#archive_panel h2'), 'Narrator');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => ViewState.current().panel === '');
    // The current line, then its tools and Enter on "speaker" (the pointer away from the chat).
    await page.mouse.move(0, 0);
    await page.evaluate(() => ChatCursor.focus());
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const tool = page.locator('#history_chat .line_tools button', { hasText: 'speaker' });
    await tool.focus();
    await page.keyboard.press('Enter');
    assert.equal((await state()).panel, 'speaker:5');
  });

  await t.test('the first line on a speaker\'s page, and a day of their lines, open in the chat', async () => {
    await page.click('#archive_panel .quoted button');
    await page.waitForFunction(() => ViewState.current().line !== '');
    assert.equal((await state()).line, chat.selection({ player: '5' })[0].id);
    await page.evaluate(() => ViewState.change({ panel: 'speaker:4' }));
    await page.click('#archive_panel [data-way^="line:"][aria-label^="13 Nov."]');
    await page.waitForFunction(() => ViewState.current().day === 13);
    assert.equal((await state()).line, chat.selection({ player: '4' }).find((e) => e.day === 13).id);
  });

  await t.test('"Read all their lines" lists the speaker\'s lines of all days (the oracle\'s hits); Back returns', async () => {
    await page.evaluate(() => ViewState.change({ panel: 'speaker:5', query: 'line' }));
    await page.waitForFunction(() => ViewState.current().panel === 'speaker:5');
    await viewDrawn(page);
    await page.click('#archive_panel [data-way="lines:5"]');
    await page.waitForFunction(() => {
      const list = document.getElementById('results_list');
      return ViewState.current().panel === '' && list !== null && !list.hidden && !list.hasAttribute('aria-busy');
    });
    const query = 'from:"Bo"';
    const now = await state();
    assert.deepEqual([now.query, now.results, now.location, now.player], [query, true, '0', '0']);
    const hits = await page.$$eval('#results_list .result_hit', (items) => items.map((item) => item.firstElementChild.textContent));
    const expected = chat.hitList(query, {}).filter((item) => item.hit).map((item) => item.hit.text);
    assert.equal(expected.length, chat.selection({ player: '5' }).length);
    assert.deepEqual(hits, expected);
    await page.evaluate(() => ViewHistory.back());
    await page.waitForFunction(() => ViewState.current().panel === 'speaker:5' && ViewState.current().query === 'line');
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('Esc and Back return to exactly the view the reader came from', async (t) => {
  // A window low enough for the page to scroll.
  const opened = await openSmall({ width: 1024, height: 600 });
  const { page } = opened;
  // The reader has scrolled the chat and the page, and stands in the search field.
  await page.evaluate(() => {
    chat_bar.getScrollElement().scrollTop = 400;
    window.scrollTo(0, 120);
  });
  await page.focus('#search');
  const before = await standing(page);
  assert.ok(before.chatTop > 0 && before.pageY > 0);

  // [how the reader goes back]
  for (const how of ['Escape', 'Alt+ArrowLeft', 'the Back button']) {
    await t.test(`from the overview to the chat: ${how}`, async () => {
      await page.click('#overview_button');
      await page.waitForFunction(() => !document.getElementById('archive_panel').hidden);
      if (how === 'the Back button') await page.click('#archive_panel .panel_back');
      else await page.keyboard.press(how);
      await page.waitForFunction(() => document.getElementById('archive_panel').hidden);
      const after = await standing(page);
      // The focus goes back to the button that opened the view.
      assert.deepEqual(after, { ...before, focus: 'overview_button' });
    });
    await page.focus('#search');
  }

  await t.test('the layout is as it was: the frame, the chat area and the page', async () => {
    const boxes = () => page.evaluate(() => ['.players_list', '#history_chat', '.registration_block'].map((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [s, Math.round(r.x), Math.round(r.y + window.scrollY), Math.round(r.width), Math.round(r.height)];
    }).concat([[document.documentElement.scrollHeight]]));
    const was = await boxes();
    await page.click('#overview_button');
    await page.keyboard.press('Escape');
    assert.deepEqual(await boxes(), was);
  });

  await t.test('from a speaker\'s page back to the overview as it was left: its list filter, scroll and focus', async () => {
    await page.click('#overview_button');
    await viewDrawn(page);
    await page.fill('#all_speakers_filter', 'b');
    await page.click('#all_speakers_by_name');
    await page.evaluate(() => window.scrollTo(0, 600));
    await page.focus('#archive_panel .roster_way[data-way="speaker:5"]');
    const left = await standing(page);
    assert.equal(left.filter, 'b');
    for (const how of ['Escape', 'Alt+ArrowLeft', 'the Back button']) {
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => ViewState.current().panel === 'speaker:5');
      if (how === 'the Back button') await page.click('#archive_panel .panel_back');
      else await page.keyboard.press(how);
      await page.waitForFunction(() => ViewState.current().panel === 'overview');
      assert.deepEqual(await standing(page), left, how);
      assert.equal(await page.getAttribute('#all_speakers_table th:first-child', 'aria-sort'), 'ascending');
    }
  });

  await t.test('from a line a heatmap cell opened, Back returns to the overview as it was left', async () => {
    const cell = 'svg.heatmap rect[data-row="0"][data-col="11"]';
    await page.focus(cell);
    const left = await standing(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => ViewState.current().line !== '');
    await chatSettled(page);
    await page.keyboard.press('Alt+ArrowLeft');
    await page.waitForFunction(() => ViewState.current().panel === 'overview');
    const back = await standing(page);
    assert.deepEqual({ ...back, sameLines: true }, { ...left, sameLines: true });
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), await page.getAttribute(cell, 'aria-label'));
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('no accessibility rule is broken in the three views (small tables, every rule)', async (t) => {
  const opened = await openSmall();
  const { page } = opened;
  for (const value of ['overview', 'speaker:4', 'speaker:3', 'place:12', 'place:1005']) {
    await t.test(value, async () => {
      await openView(page, value);
      assert.deepEqual(await axeViolations(page, { include: '#archive_panel' }), []);
    });
  }
  await t.test('the whole page with a view open: nothing the views add breaks a rule', async () => {
    await openView(page, 'overview');
    // The rest of the page is judged by its own tests; here, what stands in
    // the view or beside the search field.
    const found = await axeViolations(page);
    const ours = await page.evaluate((violations) => violations.filter((v) => v.nodes.some((target) => {
      const element = document.querySelector(target);
      return element !== null && element.closest('#archive_panel, .beside_search') !== null;
    })), found);
    assert.deepEqual(ours, []);
  });
  assert.deepEqual(opened.errors, []);
  await opened.close();
});
