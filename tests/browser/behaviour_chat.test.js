'use strict';
// The chat lines as drawn from small history tables: markup, clock, action
// rule, location labels, rejected entries, filters.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');
const {
  historyTable, LOCATIONS, TRANSLATION, openChatPage, chatMarkup, chatSettled, waitForChat,
} = require('./fixtures/chat_page');
const { visible } = require('../oracle/expected_chat');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

const DAY = 86400;
const line = (color, head, rest) =>
  `<div class="chat_message"><div class="chat_message" style="color: ${color};">${head}${rest}</div><br></div>`;
const entry = (fields) => ({ id: '1', name: 'Ann', locationId: '12', color: '#112233', ...fields });

async function openOn(rows, extra = {}) {
  const opened = await openChatPage(session, {
    translate: { body: TRANSLATION },
    locations: { body: LOCATIONS },
    history: { body: historyTable(rows) },
    ...extra,
  });
  await waitForChat(opened.page);
  return opened;
}

const clickDay = (page, d) => page.click(`.deck_button[data-day="${d}"]`);

test('chat line markup: speech and action lines, texts, labels, clock', async (t) => {
  // [what, time, entry, expected line]
  const cases = [
    ['speech line, first record of the day', 34, entry({ message: 'Good morning.' }),
      line('#112233', '(Bridge, 10:00:34) <span class="chat_name">Ann</span>', ': Good morning.')],
    ['action line: "/me " first', 60, entry({ message: '/me waves.' }),
      line('#112233', '(Bridge, 10:01:00) <span class="chat_name">Ann</span>', ' waves.')],
    ['action line: only what follows the first "/me "', 61, entry({ message: 'Hm. /me nods /me again' }),
      line('#112233', '(Bridge, 10:01:01) <span class="chat_name">Ann</span>', ' nods /me again')],
    ['"/me" without a blank is speech', 62, entry({ message: '/menu /me' }),
      line('#112233', '(Bridge, 10:01:02) <span class="chat_name">Ann</span>', ': /menu /me')],
    ['"/Me " is speech', 63, entry({ message: '/Me shrugs' }),
      line('#112233', '(Bridge, 10:01:03) <span class="chat_name">Ann</span>', ': /Me shrugs')],
    ['entities and "<br>" read as markup', 3599,
      entry({ message: 'He said &quot;hi&quot; &amp; &#039;bye&#039; &lt;3&gt;<br>\nNext line' }),
      line('#112233', '(Bridge, 10:59:59) <span class="chat_name">Ann</span>', ": He said \"hi\" &amp; 'bye' &lt;3&gt;<br>Next line")],
    ['a text ending in a typed backslash', 3600, entry({ message: 'path C:\\' }),
      line('#112233', '(Bridge, 11:00:00) <span class="chat_name">Ann</span>', ': path C:\\')],
    ['typed backslashes inside a text', 3601, entry({ message: 'a\\b \\n \\\\' }),
      line('#112233', '(Bridge, 11:00:01) <span class="chat_name">Ann</span>', ': a\\b \\n \\\\')],
    ['a raw tab in the text', 3602, entry({ message: 'one\ttwo' }),
      line('#112233', '(Bridge, 11:00:02) <span class="chat_name">Ann</span>', ': one\ttwo')],
    ['a raw carriage return in the text', 3603, entry({ message: 'one\rtwo' }),
      line('#112233', '(Bridge, 11:00:03) <span class="chat_name">Ann</span>', ': one\ntwo')],
    ['other markup stays within its own line', 3604, entry({ message: 'x <b>bold' }),
      '<div class="chat_message"><div class="chat_message" style="color: #112233;">(Bridge, 11:00:04) ' +
      '<span class="chat_name">Ann</span>: x <b>bold</b></div><b><br></b></div>'],
    ['cabin label', 7200, entry({ locationId: '1005', message: 'In the cabin.' }),
      line('#112233', '(Captain, 12:00:00) <span class="chat_name">Ann</span>', ': In the cabin.')],
    ['lifeboat label', 7201, entry({ locationId: '2014', message: 'Row!' }),
      line('#112233', '(Lifeboat 14C, 12:00:01) <span class="chat_name">Ann</span>', ': Row!')],
    ['lifeboat label with a Cyrillic letter', 7202, entry({ locationId: '2031', message: 'Row!' }),
      line('#112233', '(Lifeboat 7Б, 12:00:02) <span class="chat_name">Ann</span>', ': Row!')],
    ['no location record: empty label, not the label before', 7203, entry({ locationId: '999', message: 'Where?' }),
      line('#112233', '(, 12:00:03) <span class="chat_name">Ann</span>', ': Where?')],
    ['locationId given as a number', 7204, entry({ locationId: 13, message: 'Sea air.' }),
      line('#112233', '(Open promenade, 12:00:04) <span class="chat_name">Ann</span>', ': Sea air.')],
    ['own name and colour, spaces kept', 50399, entry({ id: '2', name: ' Bob  Ray ', color: '#a0b0c0', message: 'Late.' }),
      line('#a0b0c0', '(Bridge, 23:59:59) <span class="chat_name"> Bob  Ray </span>', ': Late.')],
  ];
  const nextDay = [
    ['midnight starts day 13', 50400, entry({ message: 'Midnight.' }),
      line('#112233', '(Bridge, 00:00:00) <span class="chat_name">Ann</span>', ': Midnight.')],
    ['86,400 s after the start: day 13, 10:00:00', DAY, entry({ message: 'A day later.' }),
      line('#112233', '(Bridge, 10:00:00) <span class="chat_name">Ann</span>', ': A day later.')],
  ];
  const rows = [...cases, ...nextDay].map(([, time, e]) => ({ time, entry: e }));
  const opened = await openOn(rows);
  const { page } = opened;

  const day12 = await chatMarkup(page);
  for (const [i, [what, , , expected]] of cases.entries()) {
    await t.test(what, () => assert.equal(day12[i], expected));
  }
  assert.equal(day12.length, cases.length);

  await clickDay(page, '13');
  const day13 = await chatMarkup(page);
  for (const [i, [what, , , expected]] of nextDay.entries()) {
    await t.test(what, () => assert.equal(day13[i], expected));
  }
  assert.equal(day13.length, nextDay.length);

  await t.test('"<br>" is an element, entities are their characters', async () => {
    await clickDay(page, '12');
    await chatSettled(page);
    const shown = await page.evaluate(() => {
      const inner = chat_bar.getContentElement().children[5].firstElementChild;
      return { text: inner.textContent, breaks: inner.querySelectorAll('br').length };
    });
    assert.deepEqual(shown, { text: "(Bridge, 10:59:59) Ann: He said \"hi\" & 'bye' <3>Next line", breaks: 1 });
  });
  assert.deepEqual(opened.console, ['0', '0', '0'], 'every run reports 0 rejected entries');
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('the longest text is drawn whole', async () => {
  const words = [];
  for (let i = 0; words.join(' ').length < 368219; i++) words.push(`word${i}&amp;`);
  const message = words.join(' ').slice(0, 368219);
  const opened = await openOn([{ time: 100, entry: entry({ message: `/me ${message}<br>\nend` }) }]);
  const shown = await opened.page.evaluate(() => chat_bar.getContentElement().firstElementChild.textContent);
  assert.equal(shown, `(Bridge, 10:01:40) Ann ${visible(message)}end`);
  await opened.close();
});

test('rejected entries are written out, then their count, on every run', async () => {
  const broken = '{"id":"1","name":"Broken","locationId":"12","message":"cut off';
  const notAnEntry = '"just a string"';
  const rows = [
    { time: 34, entry: entry({ message: 'Fine.' }) },
    { time: 5 * DAY, text: broken },
    { time: 5 * DAY + 1, entry: entry({ message: 'tab\there' }) },
    { time: 6 * DAY, text: notAnEntry },
  ];
  const opened = await openOn(rows);
  await clickDay(opened.page, '13');
  await opened.page.selectOption('#location', '12');
  await clickDay(opened.page, '17');
  assert.equal((await chatMarkup(opened.page)).length, 1, 'the entry with a tab is shown');
  const run = [broken, notAnEntry, '2'];
  assert.deepEqual(opened.console, [...run, ...run, ...run, ...run]);
  await opened.close();
});

test('filters: place, speaker, both; kept across day and filter changes', async (t) => {
  const players = await (async () => {
    const probe = await openOn([{ time: 34, entry: entry({ message: 'x' }) }]);
    const values = await probe.page.$$eval('#player option', (options) => options.map((o) => o.value));
    await probe.close();
    return values;
  })();
  const [p1, p2] = players.filter((v) => v !== '0');
  const silent = '3'; // a speaker with no option in the player filter
  assert.ok(!players.includes(silent));

  // Each entry named by what it is; days 12 and 13.
  const said = (name, time, id, locationId) => ({ time, entry: { id, name, locationId, message: 'm', color: '#000000' } });
  const rows = [
    said('a12', 100, p1, '12'), said('b12', 101, p2, '12'), said('c12', 102, p1, '13'),
    said('cabin12', 103, p1, '1005'), said('boat12', 104, p2, '2014'), said('silent12', 105, silent, '12'),
    said('a13', DAY + 1, p1, '12'), said('b13', DAY + 2, p2, '13'), said('silent13', DAY + 3, silent, '13'),
    said('num13', DAY + 4, p2, 12),
  ];
  const opened = await openOn(rows);
  const { page } = opened;
  const names = async () => {
    await chatSettled(page);
    return page.$$eval('#history_chat .chat_name', (spans) => spans.map((s) => s.textContent));
  };

  // [step, expected names afterwards]
  const steps = [
    [null, ['a12', 'b12', 'c12', 'cabin12', 'boat12', 'silent12']],
    [['location', '12'], ['a12', 'b12', 'silent12']],
    [['day', '13'], ['a13', 'num13']],
    [['player', p2], ['num13']],
    [['location', '13'], ['b13']],
    [['location', '0'], ['b13', 'num13']],
    [['day', '12'], ['b12', 'boat12']],
    [['location', '22'], []],
    [['player', '0'], []],
    [['location', '0'], ['a12', 'b12', 'c12', 'cabin12', 'boat12', 'silent12']],
    [['player', p1], ['a12', 'c12', 'cabin12']],
    [['day', '14'], []],
    [['day', '13'], ['a13']],
  ];
  for (const [step, expected] of steps) {
    if (step) {
      const [what, value] = step;
      if (what === 'day') await clickDay(page, value);
      else await page.selectOption(`#${what}`, value);
    }
    await t.test(step ? `${step[0]} ${step[1]}` : 'no filter, day 12', async () => {
      assert.deepEqual(await names(), expected);
    });
  }
  assert.deepEqual(await page.evaluate(() => [day, player_location, player_player]), ['13', '0', p1]);
  assert.deepEqual(opened.errors, []);
  await opened.close();
});

test('a click on the row between the buttons draws nothing new', async () => {
  const opened = await openOn([{ time: 34, entry: entry({ message: 'x' }) }]);
  await opened.page.evaluate(() => document.getElementById('day_buttons').click());
  assert.equal((await chatMarkup(opened.page)).length, 1);
  assert.deepEqual(opened.console, ['0']);
  assert.equal(await opened.page.evaluate(() => day), 12);
  await opened.close();
});
