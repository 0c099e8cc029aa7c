'use strict';
// Printing and saving the view on show. Printing: Chromium's PDF of the
// page (print media, as Ctrl+P prints it) read back with pdftotext holds
// the view's heading and every line of it, nothing of the banner, frame or
// controls, in the page's font: a whole day, a day narrowed by a filter and
// a query, the list of all ten days' hits, and the longest day of the real
// table. Saving: each format (plain text, Markdown, web page) of a day
// narrowed by a filter, the list of all ten days and a day under a query,
// taken from the browser's download and read back line by line against the
// oracle; the web page loads nothing and shows the same lines opened
// offline. And what the page says of the window's answer on a download.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { openSession } = require('./lib/harness');
const { Chat, visible, shownMessage } = require('../oracle/expected_chat');
const { openChatPage, chatSettled, waitForChat } = require('./fixtures/chat_page');
const { oracle, openReader } = require('./fixtures/reader_page');

let session;
let scratch;
test.before(async () => {
  session = await openSession();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'print-save-'));
});
test.after(async () => {
  await session.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

const format = (n) => n.toLocaleString('en-US');
const lines = (n) => `${format(n)} ${n === 1 ? 'line' : 'lines'}`;
const squeeze = (text) => text.replace(/\s+/g, '');

// A line as the reader sees it, a "<br>" as a line feed.
function shownLine(e) {
  const said = e.action ? ` ${shownMessage(e.message)}` : `: ${e.message}`;
  return visible(`(${e.label}, ${e.clock}) ${e.name}${said}`);
}

// The heading and the line on the narrowing a view must carry.
function title({ day = null, place = '', speaker = '', query = '', count }) {
  const parts = [];
  if (place) parts.push(`In location: ${place}`);
  if (speaker) parts.push(`From player: ${speaker}`);
  if (query) parts.push(`Search: \u201c${query}\u201d`);
  if (parts.length === 0) parts.push('All places and players');
  parts.push(lines(count));
  return { heading: `Solmerand Zezuzi, ${day === null ? 'all days' : `${day} Nov. 1916`}`, about: parts.join(' \u00b7 ') };
}

// The speaker filter's name for an id, as the page's markup lists it (the
// register of players, not the names the chat lines carry).
async function speakerName(page, id) {
  return id ? page.textContent(`#player option[value="${id}"]`) : '';
}

// ---- Setting up a view ------------------------------------------------

async function showView(page, { day = 12, location = '0', player = '0', query = '', allDays = false }) {
  await page.evaluate(({ day, location, player, query }) => ViewState.change({ day: String(day), location, player, query }),
    { day, location, player, query });
  await page.waitForFunction((q) => ViewState.current().query === q && !SearchField.pending(), query);
  await chatSettled(page);
  if (allDays) {
    await page.waitForFunction(() => ChatSearch.readyIndex(DayIndex.current(history, locations, translation)) !== null,
      null, { timeout: 120000 });
    await page.click('#results_toggle');
    await page.waitForFunction(() => {
      const list = document.getElementById('results_list');
      return list !== null && !list.hidden && !list.hasAttribute('aria-busy');
    }, null, { timeout: 300000, polling: 50 });
  }
}

// ---- Printing -----------------------------------------------------------

// The page printed to a PDF file: its text (pdftotext, in reading order)
// and its fonts' names.
async function printed(page, name) {
  const file = path.join(scratch, `${name}.pdf`);
  await page.pdf({ path: file, format: 'A4', margin: { top: '1cm', bottom: '1cm', left: '1cm', right: '1cm' } });
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8', maxBuffer: 1 << 28 });
  const fonts = execFileSync('pdffonts', [file], { encoding: 'utf8' });
  return { file, text, fonts };
}

// The lines of the PDF's text that begin a chat line: "(place, 20:15:03) ".
const CHAT_START = /^\(.*, \d\d:\d\d:\d\d\) /;

function checkPrint(pdf, expectedTitle, items, fontName) {
  const rows = pdf.text.split('\n').map((row) => row.replace(/\f/g, '')).filter((row) => row.trim() !== '');
  assert.equal(rows[0], expectedTitle.heading, 'the heading comes first: nothing of the banner or controls before it');
  assert.equal(rows[1], expectedTitle.about);
  const chatLines = items.filter((item) => item.line !== undefined);
  assert.equal(rows.filter((row) => CHAT_START.test(row)).length, chatLines.length, 'every line of the view, each once');
  // Blanks aside (the paper wraps long lines) and hyphens (pdftotext joins
  // a word hyphenated at a line's end), the text is exactly the heading and
  // the view's items in order: no line lost, none added.
  const bare = (text) => squeeze(text).replace(/-/g, '');
  const expected = [expectedTitle.heading, expectedTitle.about, ...items.map((item) => item.line ?? item.day)].join('');
  const got = bare(rows.join(''));
  if (got !== bare(expected)) {
    const want = bare(expected);
    let at = 0;
    while (at < got.length && got[at] === want[at]) at++;
    assert.fail(`the printed text differs at ${at}: ${JSON.stringify(got.slice(at - 40, at + 80))} instead of ${JSON.stringify(want.slice(at - 40, at + 80))}`);
  }
  assert.match(pdf.fonts, new RegExp(`\\+${fontName}\\s`), 'the lines in the page\'s own font');
}

// The PostScript name of the font the page's @font-face serves.
async function pageFontName(page) {
  const bytes = await page.evaluate(async () => Array.from(new Uint8Array(await (await fetch('/fonts/CenturyGothic.ttf')).arrayBuffer())));
  const file = path.join(scratch, 'page-font.ttf');
  fs.writeFileSync(file, Buffer.from(bytes));
  return execFileSync('fc-scan', ['--format', '%{postscriptname}', file], { encoding: 'utf8' }).trim();
}

// The oracle's list of all days in print's items: day headings and lines.
function listItems(chat, query, filters) {
  return chat.hitList(query, filters).map((item) => (item.day ? { day: `${item.day} of Nov. ${lines(item.count)}` }
    : { line: shownLine(item.hit || item.context) }));
}

test('printing: heading and every line of the view, no banner or controls, the page\'s font', async (t) => {
  const chat = oracle();
  const { page, errors, close } = await openReader(session);
  const font = await pageFontName(page);
  const cases = [
    ['a whole day', { day: 12 }, () => chat.lines(12), { day: 12 }],
    ['a day narrowed by a place and a query', { day: 15, location: '1', query: 'tea' },
      () => chat.lines(15, { location: '1', query: 'tea' }), { day: 15, place: 'Loading area', query: 'tea' }],
    ['a day narrowed by a speaker', { day: 15, player: '19' }, () => chat.lines(15, { player: '19' }), { day: 15, speaker: '19' }],
  ];
  for (const [name, view, expected, named] of cases) {
    await t.test(name, async () => {
      await showView(page, view);
      const entries = expected();
      assert.ok(entries.length > 2, 'the case shows lines');
      const pdf = await printed(page, name.replace(/\W+/g, '-'));
      checkPrint(pdf, title({ ...named, speaker: await speakerName(page, named.speaker), count: entries.length }), entries.map((e) => ({ line: shownLine(e) })), font);
    });
  }
  await t.test('the list of all ten days: day headings, hits and their context', async () => {
    await showView(page, { query: 'tea', allDays: true });
    const items = listItems(chat, 'tea', {});
    const hits = chat.hitList('tea', {}).filter((item) => item.hit).length;
    const pdf = await printed(page, 'all-days');
    checkPrint(pdf, title({ query: 'tea', count: hits }), items, font);
    // The list's box keeps its height on screen.
    assert.equal(await page.evaluate(() => document.getElementById('results_list').getBoundingClientRect().height), 300);
  });
  await t.test('the look on screen stays as it was', async () => {
    await page.click('#results_toggle');
    await page.waitForFunction(() => !document.getElementById('history_chat').hidden);
    const shown = await page.evaluate(() => ({
      chat: document.getElementById('history_chat').getBoundingClientRect().height,
      heading: document.querySelector('.view_heading').getBoundingClientRect().height,
    }));
    assert.deepEqual(shown, { chat: 300, heading: 1 });
  });
  assert.deepEqual(errors, []);
  await close();
});

test('printing the longest day of the real table, printed before it is filled', async () => {
  const chat = Chat.load();
  let longest = 12;
  for (let day = 13; day <= 21; day++) if (chat.lines(day).length > chat.lines(longest).length) longest = day;
  const opened = await openChatPage(session, {});
  const { page } = opened;
  await waitForChat(page);
  const font = await pageFontName(page);
  if (longest === 12) {
    // The day on show at start: another first, so that it is drawn anew.
    await page.click('#day_buttons .deck_button[data-day="13"]');
    await chatSettled(page);
  }
  const filling = await page.evaluate((d) => {
    document.querySelector(`#day_buttons .deck_button[data-day="${d}"]`).click();
    return String(ViewState.current().day) === String(d) && chat_view.filling();
  }, longest);
  assert.ok(filling, 'the day is still being drawn');
  // At once: the print puts in what the chat has not drawn yet.
  const pdf = await printed(page, 'real-day');
  const entries = chat.lines(longest);
  checkPrint(pdf, title({ day: longest, count: entries.length }), entries.map((e) => ({ line: shownLine(e) })), font);
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

// ---- Saving -------------------------------------------------------------

// The file of the view in a format, as the browser downloads it through the
// Save dialog: { name, text, status }.
async function saved(page, key) {
  await page.click('#save_button');
  await page.waitForSelector('#save_dialog button[data-format]', { state: 'visible' });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#save_dialog button[data-format="${key}"]`)]);
  const file = path.join(scratch, download.suggestedFilename());
  await download.saveAs(file);
  const status = await page.textContent('#reader_status');
  return { name: download.suggestedFilename(), text: fs.readFileSync(file, 'utf8'), file, status };
}

// The tests' own reading of each format into { heading, about, items }:
// items are { day: group heading } and { line: a chat line, "\n" for a
// line break in it }.
const READ = {
  txt(text) {
    assert.ok(text.endsWith('\n'));
    const rows = text.slice(0, -1).split('\n');
    assert.equal(rows[2], '');
    const items = [];
    for (let i = 3; i < rows.length; i++) {
      const row = rows[i];
      if (row === '') continue;
      if (i + 1 < rows.length && /^-+$/.test(rows[i + 1]) && rows[i + 1].length === row.length) {
        items.push({ day: row });
        i++;
      } else if (row.startsWith('    ')) {
        items[items.length - 1].line += `\n${row.slice(4)}`;
      } else {
        items.push({ line: row });
      }
    }
    return { heading: rows[0], about: rows[1], items };
  },
  // Paragraphs split by empty lines; a backslash before a line end is a
  // hard break, before any other sign that sign itself; "**" marks bold.
  md(text) {
    const paragraphs = text.replace(/\n+$/, '').split(/\n\n/).filter((p) => p !== '');
    const inline = (p) => p.replace(/\\([\s\S])|\*\*/g, (all, escaped) => (escaped === undefined ? '' : escaped));
    assert.match(paragraphs[0], /^# /);
    const items = paragraphs.slice(2).map((p) => (p.startsWith('## ') ? { day: inline(p.slice(3)) } : { line: inline(p) }));
    for (const p of paragraphs.slice(2)) {
      // Nothing in a line may start a block of its own (list, heading, quote).
      for (const row of p.split('\n').slice(p.startsWith('## ') ? 1 : 0)) assert.doesNotMatch(row, /^(\s*[-+*#>=]|\s*\d+[.)])(\s|$)/, row);
    }
    return { heading: inline(paragraphs[0].slice(2)), about: inline(paragraphs[1]), items };
  },
};

// The web page opened in a fresh page with no network: every request it
// makes, and its visible text read as the other formats.
async function readWebPage(file) {
  const context = await session.browser.newContext({ offline: true, javaScriptEnabled: false });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  await context.route('**/*', (route) => (route.request().url().startsWith('file:') ? route.continue() : route.abort()));
  const page = await context.newPage();
  await page.goto(`file://${file}`);
  const read = await page.evaluate(() => ({
    heading: document.querySelector('main > h1').innerText,
    about: document.querySelector('main > p.about').innerText,
    items: Array.from(document.querySelectorAll('main > h2, main > .chat_message'),
      (node) => (node.nodeName === 'H2' ? { day: node.innerText } : { line: node.innerText })),
    ground: getComputedStyle(document.body).backgroundColor,
    font: getComputedStyle(document.body).fontFamily,
  }));
  await context.close();
  return { requests, read };
}

test('saving a view as plain text, Markdown and a web page', async (t) => {
  const chat = oracle();
  const { page, errors, close } = await openReader(session);
  const dayLines = (entries) => entries.map((e) => ({ line: shownLine(e) }));
  const views = [
    ['a day narrowed by a speaker', { day: 15, player: '11' }, () => dayLines(chat.lines(15, { player: '11' })),
      { day: 15, speaker: '11' }, 'solmerand-15-nov-eustace-holt'],
    ['a day under a query', { day: 12, query: 'rail' }, () => dayLines(chat.lines(12, { query: 'rail' })),
      { day: 12, query: 'rail' }, 'solmerand-12-nov-rail'],
    ['the list of all ten days under a filter', { location: '1', query: 'tea', allDays: true }, () => {
      const items = [];
      for (const item of chat.hitList('tea', { location: '1' })) {
        if (item.day) items.push({ day: `${item.day} Nov. 1916 \u00b7 ${lines(item.count)}` });
        else if (item.hit) items.push({ line: shownLine(item.hit) });
      }
      return items;
    }, { place: 'Loading area', query: 'tea' }, 'solmerand-all-days-loading-area-tea'],
  ];
  for (const [name, view, expected, named, fileName] of views) {
    await t.test(name, async (tt) => {
      await showView(page, view);
      const items = expected();
      const count = items.filter((item) => item.line !== undefined).length;
      assert.ok(count > 2, 'the case shows lines');
      assert.ok(items.some((item) => item.line !== undefined && item.line.includes('\n')), 'a line break is carried');
      const want = { ...title({ ...named, speaker: await speakerName(page, named.speaker), count }), items };
      // What a browser shows of the same: runs of blanks as one, none at a line's ends.
      const collapse = (text) => text.split('\n').map((row) => row.replace(/[ \t]+/g, ' ').trim()).join('\n');
      const shown = { ...want, items: items.map((item) => (item.line === undefined ? item : { line: collapse(item.line) })) };
      for (const key of ['txt', 'md', 'html']) {
        await tt.test(key, async () => {
          const file = await saved(page, key);
          assert.equal(file.name, `${fileName}.${key}`);
          assert.equal(file.status, `Offered ${file.name} for download.`);
          if (key !== 'html') {
            assert.deepEqual(READ[key](file.text), want);
            return;
          }
          // Self-contained: nothing in it names another file or address.
          assert.doesNotMatch(file.text, /<(script|link|img|iframe|object|embed)\b|\b(src|href)\s*=|url\(|@import/i);
          const opened = await readWebPage(file.file);
          assert.deepEqual(opened.requests, [`file://${file.file}`]);
          assert.deepEqual({ heading: opened.read.heading, about: opened.read.about, items: opened.read.items }, shown);
          assert.equal(opened.read.ground, 'rgb(232, 215, 178)', 'on the parchment');
          assert.match(opened.read.font, /^century-goldic/);
        });
      }
    });
  }
  await t.test('the entities and signs of a line come out as the reader sees them', async () => {
    await showView(page, { day: 12, query: 'smoking' });
    for (const key of ['txt', 'md']) {
      const read = READ[key]((await saved(page, key)).text);
      assert.ok(read.items.length > 0);
      for (const item of read.items) assert.match(item.line, /The sign reads "\*No smoking\* _below_ \[deck\]" & #7 <b> \(12\/\d+\)$/);
    }
  });
  await t.test('what the page says of the window\'s answer', async () => {
    const cases = [
      [{ name: 'a.txt', outcome: 'saved', path: '/home/reader/a.txt' }, 'Saved a.txt as /home/reader/a.txt.'],
      [{ name: 'a.txt', outcome: 'failed', message: 'could not write in the folder of /ro/a.txt: Permission denied' },
        'Not saved: a.txt: could not write in the folder of /ro/a.txt: Permission denied.'],
      [{ name: 'a.txt', outcome: 'cancelled' }, 'Not saved: a.txt (cancelled).'],
    ];
    for (const [payload, said] of cases) {
      await page.evaluate((p) => ViewExport.report(p), payload);
      assert.equal(await page.textContent('#reader_status'), said);
    }
  });
  assert.deepEqual(errors, []);
  await close();
});
