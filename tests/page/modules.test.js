'use strict';
// The page's modules on their own, without a browser: each classic script is
// run in a context of its own with only what it needs. The chat-record
// module reads every record of the real history table as the tests' oracle
// does; the view state keeps one form of each value and tells its
// subscribers what a change named.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { Chat, visible: oracleVisible, shownMessage: oracleShown } = require('../oracle/expected_chat');

const JS = path.join(__dirname, '..', '..', 'page', 'js');

// Runs page scripts in one fresh context and returns it.
function load(...names) {
  const context = vm.createContext({});
  for (const name of names) {
    // A top-level `var` of a classic script is a property of the global object.
    vm.runInContext(fs.readFileSync(path.join(JS, name), 'utf8'), context, { filename: name });
  }
  return context;
}

test('the chat-record module reads the real history table as the oracle does', async (t) => {
  const { ChatRecord } = load('chat_record.js');
  const chat = Chat.load();
  const byId = new Map(chat.entries.map((e) => [e.id, e]));
  const labels = ChatRecord.locationLabels(
    JSON.parse(fs.readFileSync(path.join(JS, '..', 'json', 'locations.json'), 'utf8')),
    JSON.parse(fs.readFileSync(path.join(JS, '..', 'json', 'translate.json'), 'utf8')));
  const differences = { parse: [], day: [], clock: [], action: [], shown: [], label: [], visible: [] };
  for (const record of chat.records) {
    const entry = ChatRecord.parseEntry(record);
    const expected = byId.get(record.id);
    if ((entry === null) !== (expected === undefined)) differences.parse.push(record.id);
    if (entry === null || expected === undefined) continue;
    if (ChatRecord.dayOfTime(record.time) !== expected.day) differences.day.push(record.id);
    if (ChatRecord.clockOfTime(record.time) !== expected.clock) differences.clock.push(record.id);
    if (ChatRecord.isAction(entry.message) !== expected.action) differences.action.push(record.id);
    const shown = ChatRecord.shownMessage(entry.message);
    if (shown !== oracleShown(expected.message)) differences.shown.push(record.id);
    // A label is markup: a lifeboat's name is escaped in it.
    if (ChatRecord.visibleText(labels.get(ChatRecord.idKey(entry.locationId)) ?? '') !== expected.label) differences.label.push(record.id);
    // Every stored text of the data is plain markup, read without a document.
    const visible = ChatRecord.visibleText(shown).replace(new RegExp(ChatRecord.BREAK, 'g'), '\n');
    if (visible !== oracleVisible(shown)) differences.visible.push(record.id);
  }
  for (const [what, ids] of Object.entries(differences)) {
    await t.test(what, () => assert.deepEqual(ids.slice(0, 5), [], `${ids.length} records differ`));
  }
  await t.test('the entry the oracle rejects, none; every other one read', () => {
    assert.equal(chat.rejected.length, 0);
    assert.equal(chat.entries.length, 58120);
  });
});

test('a chat line: the clock of edge times, the action rule, the label', () => {
  const { ChatRecord } = load('chat_record.js');
  const labels = ChatRecord.locationLabels([
    { id: '12', name: 'LOCATION_12' }, { id: 2014, name: '14<C', parent_location: 'lifeboat' }, null, { id: {} },
  ], { LOCATION_12: 'Bridge' });
  const line = (message, time, locationId = '12') =>
    ChatRecord.lineMarkup({ id: '1', name: 'Ann', locationId, message, color: '#112233' }, time, labels).markup;
  // [time, message, location, expected markup between the style and the br]
  const cases = [
    [34, 'Hi.', '12', '(Bridge, 10:00:34) <span class="chat_name">Ann</span>: Hi.'],
    [50399, '/me waves', '12', '(Bridge, 23:59:59) <span class="chat_name">Ann</span> waves'],
    [50400, 'a /me b /me c', 2014, '(Lifeboat 14&lt;C, 00:00:00) <span class="chat_name">Ann</span> b /me c'],
    [86400, '/Me no', '99', '(, 10:00:00) <span class="chat_name">Ann</span>: /Me no'],
  ];
  for (const [time, message, location, middle] of cases) {
    assert.equal(line(message, time, location), `<div class="chat_message" style="color: #112233;">${middle}</div><br>`);
  }
  assert.deepEqual([ChatRecord.dayOfTime(50399), ChatRecord.dayOfTime(50400), ChatRecord.dayOfTime(86400)], [12, 13, 13]);
});

test('the view state: one form of each value, subscribers told what a change named', async (t) => {
  const { ViewState } = load('chat_record.js', 'view_state.js');
  const seen = [];
  ViewState.subscribe((state, previous, named) => seen.push({ state, previous, named: Object.keys(named) }));
  await t.test('at start', () => {
    assert.deepEqual({ ...ViewState.current() }, { day: 12, location: '0', player: '0', query: '' });
  });
  await t.test('values in their held form; a key named though its value stays', () => {
    ViewState.change({ day: '15', location: 12, player: null });
    ViewState.change({ day: 15, query: undefined });
    assert.deepEqual(seen.map((s) => [{ ...s.state }, s.named]), [
      [{ day: 15, location: '12', player: '0', query: '' }, ['day', 'location', 'player']],
      [{ day: 15, location: '12', player: '0', query: '' }, ['day', 'query']],
    ]);
    assert.equal(seen[0].previous.day, 12);
  });
  await t.test('the state is read-only; unknown keys are refused', () => {
    assert.throws(() => { 'use strict'; ViewState.current().day = 3; }, TypeError);
    assert.throws(() => ViewState.change({ view: 'x' }), /unknown view state key: view/);
  });
  await t.test('a view adds a key of its own', () => {
    ViewState.define('view', 'chat', (v) => String(v));
    assert.equal(ViewState.current().view, 'chat');
    ViewState.change({ view: 7 });
    assert.equal(ViewState.current().view, '7');
    assert.throws(() => ViewState.define('view', 'x'), /defined twice/);
  });
});

test('the view state: a key that others close', () => {
  const { ViewState } = load('chat_record.js', 'view_state.js');
  ViewState.define('scene', '0', String, ['location']);
  ViewState.define('line', '', String, ['day', 'location', 'query']);
  const seen = [];
  ViewState.subscribe((state, previous, named) => seen.push([state.scene, state.line, Object.keys(named).sort()]));
  // [patch, scene and line afterwards, keys named]
  const cases = [
    [{ day: 13, scene: '1005', line: '40' }, ['1005', '40', ['day', 'line', 'scene']]],
    [{ player: '4' }, ['1005', '40', ['player']]],
    [{ query: 'tea' }, ['1005', '', ['line', 'query']]],
    [{ line: '41' }, ['1005', '41', ['line']]],
    [{ location: '12' }, ['0', '', ['line', 'location', 'scene']]],
    [{ location: '0', line: '42' }, ['0', '42', ['line', 'location']]], // the scene was off already
    [{ day: 14 }, ['0', '', ['day', 'line']]],
    [{ day: 15 }, ['0', '', ['day']]],
  ];
  for (const [patch, expected] of cases) {
    ViewState.change(patch);
    assert.deepEqual(seen[seen.length - 1], expected, JSON.stringify(patch));
  }
});

test('plain markup decoded pass by pass, alone or many fragments joined, as the oracle reads it', () => {
  const { ChatRecord } = load('chat_record.js');
  const fragments = [
    'He said &quot;hi&quot; &amp; &#039;bye&#039; &lt;3&gt;<br>next',
    '&amp;lt; stays written out, &amp;amp; too',
    '&lt;br&gt; is no break; <br><br> two are',
    'plain text',
    '',
  ];
  const decodeAll = (text) => {
    for (let k = 0; k < ChatRecord.PLAIN_PASSES; k++) text = ChatRecord.decodePass(text, k);
    return text.split(ChatRecord.BREAK).join('\n');
  };
  for (const fragment of fragments) {
    assert.ok(ChatRecord.isPlainMarkup(fragment), fragment);
    assert.equal(ChatRecord.visibleText(fragment).split(ChatRecord.BREAK).join('\n'), oracleVisible(fragment), fragment);
    assert.equal(decodeAll(fragment), oracleVisible(fragment), fragment);
  }
  // Joined with a separator that no pass touches, the passes decode each part alone.
  assert.deepEqual(decodeAll(fragments.join('\u0000')).split('\u0000'), fragments.map(oracleVisible));
});

test('a ranked list\'s drawn names: a long name is cut, a place\'s bracketed qualifier stays whole', () => {
  const { SvgChart } = load('chat_counts.js', 'svg_chart.js');
  // [label, with a colour dot, the text drawn]
  const cases = [
    ['Heaven', false, 'Heaven'],
    ['Boiler Room (F deck)', false, 'Boiler Room (F deck)'],
    ['First class dining room, operating rooms and wards', false, 'First class dining room, o\u2026'],
    // Two boiler rooms of G deck, told apart by the id at the end.
    ['Boiler Room (G deck, id 146)', false, 'Boiler Ro\u2026 (G deck, id 146)'],
    ['Boiler Room (G deck, id 147)', true, 'Boiler\u2026 (G deck, id 147)'],
    // A qualifier that leaves the name no room is cut like the rest.
    ['Ward (the ward on the lowest deck of all)', false, 'Ward (the ward on the lowe\u2026'],
    ['Lifeboat 16', true, 'Lifeboat 16'],
  ];
  for (const [label, colour, drawn] of cases) {
    const svg = SvgChart.ranking({ label: 'Where', width: 380, items: [{ label, value: 3, text: `${label}: 3 lines`, colour: colour ? '#224466' : '' }] });
    const text = /<text class="chart_label"[^>]*>([^<]*)<\/text>/.exec(svg)[1];
    assert.equal(text, drawn, label);
    assert.ok(text.length <= (colour ? 25 : 27), label);
  }
});
