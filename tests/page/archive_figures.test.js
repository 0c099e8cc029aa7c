'use strict';
// The archive's figures (page/js/archive_figures.js) against the tests'
// oracle, without a browser: the module runs with the day index and the
// search in a context of their own, on the real tables and on a small
// table that holds the edge cases (gaps of exactly 10 minutes, rejected
// entries, days without a button, names and colours that change).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { Chat } = require('../oracle/expected_chat');

const JS = path.join(__dirname, '..', '..', 'page', 'js');
const JSON_DIR = path.join(__dirname, '..', '..', 'page', 'json');

// The page's figures over tables { history, locations, translation }.
function pageFigures(tables) {
  const context = vm.createContext({ performance, setTimeout, clearTimeout });
  for (const name of ['chat_record.js', 'day_index.js', 'query.js', 'search.js', 'archive_figures.js']) {
    vm.runInContext(fs.readFileSync(path.join(JS, name), 'utf8'), context, { filename: name });
  }
  context.tables = tables;
  vm.runInContext('var index = DayIndex.current(tables.history, tables.locations, tables.translation);', context);
  const run = (code, args) => {
    context.args = args;
    return vm.runInContext(code, context);
  };
  const select = ({ location = '0', player = '0', query = '' } = {}) => run(`ArchiveFigures.selection(index,
    DayIndex.filter(${Number(location) > 0}, args.location), DayIndex.filter(${Number(player) > 0}, args.player), args.query)`,
  { location, player, query });
  const speakerKey = (n) => run('ArchiveFigures.speakerByNumber(index, args).key', n);
  const placeKey = (n) => run('ArchiveFigures.placeByNumber(index, args).key', n);
  const recordId = (i) => (i < 0 ? null : tables.history[i].id);
  // Values from the context made plain values of this one, to compare.
  const plain = (figures) => JSON.parse(JSON.stringify(figures));
  return {
    run,
    overview(selection) {
      const o = run('ArchiveFigures.overview(index, args)', select(selection));
      const cells = {};
      o.cells.forEach((n, k) => { if (n > 0) cells[`${12 + Math.floor(k / 24)}:${k % 24}`] = n; });
      const perDay = {};
      o.perDay.forEach((n, d) => { if (n > 0) perDay[12 + d] = n; });
      return plain({
        total: o.total, cells, perDay,
        speakers: o.speakers.map((s) => [speakerKey(s.number), s.count]),
        places: o.places.map((p) => [placeKey(p.number), p.count]),
      });
    },
    speaker(id, selection) {
      const chosen = select(selection);
      const s = run('ArchiveFigures.speaker(index, args.selection, args.id)', { id, selection: chosen });
      const company = run('ArchiveFigures.company(index, args.selection, args.id)', { id, selection: chosen });
      const perDay = {};
      s.perDay.forEach((n, d) => { if (n > 0) perDay[12 + d] = n; });
      return plain({
        total: s.total, name: s.speaker.name,
        names: s.names.map((n) => [n.value, n.count]), colours: s.colours.map((c) => [c.value, c.count]),
        perDay, first: recordId(s.first), last: recordId(s.last),
        places: s.places.map((p) => [placeKey(p.number), p.count]),
        company: company.map((c) => [speakerKey(c.number), c.count]),
        actions: s.actions,
      });
    },
    scenes(key, selection) {
      const p = run('ArchiveFigures.place(index, args.selection, args.key)', { key, selection: select(selection) });
      return plain(p.scenes.map((s) => ({
        first: recordId(s.first), last: recordId(s.last), day: s.day, start: s.start, end: s.end,
        lines: s.lines, selected: s.selected, speakers: s.speakers.map((w) => [speakerKey(w.number), w.count]),
      })));
    },
    placeNames: () => plain(run('Array.from({ length: args }, (_, n) => ArchiveFigures.placeByNumber(index, n))',
      run('ArchiveFigures.overview(index, ArchiveFigures.selection(index, null, null, "")).places.length'))),
  };
}

const readJson = (name) => JSON.parse(fs.readFileSync(path.join(JSON_DIR, `${name}.json`), 'utf8'));

test('the real tables: overview, speaker pages and scenes as the oracle reads them', async (t) => {
  const tables = { history: readJson('history'), locations: readJson('locations'), translation: readJson('translate') };
  const chat = new Chat(tables);
  const page = pageFigures(tables);
  // [what, selection]
  const selections = [
    ['the whole archive', {}],
    ['a query', { query: 'captain' }],
    ['a query and a place', { query: 'the', location: '12' }],
    ['a speaker filter', { player: '94' }],
    ['a query that finds nothing', { query: 'zzqx' }],
  ];
  for (const [what, selection] of selections) {
    await t.test(`overview: ${what}`, () => {
      assert.deepEqual(page.overview(selection), JSON.parse(JSON.stringify(Chat.overview(chat.selection(selection)))));
    });
  }
  await t.test('the busiest hour and the four speakers over 2,000 lines', () => {
    const o = page.overview({});
    const [cell, lines] = Object.entries(o.cells).sort((a, b) => b[1] - a[1])[0];
    assert.deepEqual([cell, lines], ['21:9', 1501]);
    assert.ok(o.speakers.filter(([, n]) => n > 2000).length >= 4);
    assert.equal(o.speakers.length, 194);
    assert.equal(o.places.length, 242);
  });
  // The busiest speaker, a narrator (no option in the player filter), a
  // speaker with several names; under a query too.
  const speakers = [['94', {}], ['3', {}], ['50', { query: 'the' }], [chat.entries.find((e) => e.name !== chat.entries.find((f) => f.player === e.player).name).player, {}]];
  for (const [id, selection] of speakers) {
    await t.test(`speaker ${id} ${JSON.stringify(selection)}`, () => {
      assert.deepEqual(page.speaker(id, selection), JSON.parse(JSON.stringify(chat.speaker(id, chat.selection(selection)))));
    });
  }
  // The busiest place, a cabin, a lifeboat, a place of many scenes; under a
  // speaker filter and a query too.
  for (const [key, selection] of [['3000', {}], ['1014', {}], ['2014', {}], ['156', {}], ['156', { player: '94' }], ['99', { query: 'doctor' }]]) {
    await t.test(`scenes of ${key} ${JSON.stringify(selection)}`, () => {
      const expected = chat.scenes(key, chat.selection(selection));
      assert.ok(expected.length > 0);
      assert.deepEqual(page.scenes(key, selection), JSON.parse(JSON.stringify(expected)));
    });
  }
  await t.test('places that share a label are told apart, by deck first', () => {
    const names = page.placeNames().map((p) => p.name);
    assert.equal(new Set(names).size, names.length, 'every place name differs');
    for (const name of ['Boiler Room (G deck, id 143)', 'Open promenade (Boat deck)', 'Stewards (F deck, id 1014)', 'Lifeboat 3A', 'Captain']) {
      assert.ok(names.includes(name), name);
    }
  });
});

// A small table in the stored form, from rows [time, speaker, place,
// message, name, colour], or { time, text } for a stored text as it stands.
function smallTables(rows) {
  const history = rows.map((row, i) => ({
    id: String(i + 1), time: String(row.time ?? row[0]),
    message: row.text ?? JSON.stringify({ id: row[1], name: row[4] || `P${row[1]}`, locationId: row[2], message: row[3], color: row[5] || '#102030' }),
  }));
  return {
    history,
    locations: [{ id: '1', name: 'LOCATION_1', deck: 'a_deck', parent_location: 'solmerand' },
      { id: '2', name: 'LOCATION_2', deck: 'b_deck', parent_location: 'solmerand' },
      { id: '3', name: 'LOCATION_2', deck: '', parent_location: 'naples' },
      { id: 1005, name: 'CABIN_5', deck: 'c_deck', parent_location: 'solmerand' },
      { id: 2001, name: '7Б', parent_location: 'lifeboat', deck: 'boat_deck' }],
    translation: { LOCATION_1: 'Bridge', LOCATION_2: 'Corridor', CABIN_5: 'Captain' },
  };
}

test('a small table: edges of scenes and company, what does not count', async (t) => {
  const DAY = 86400;
  const tables = smallTables([
    [100, '1', '1', 'one'],                                     // 1: day 12 10:01:40, a scene of place 1
    [700, '2', '1', '/me two', 'Bea'],                          // 2: exactly 10 minutes later: same scene, near speaker 1
    [1301, '3', '1', 'three'],                                  // 3: 601 s later: a new scene, not near speaker 2
    { time: 1302, text: '{"id":"9","name":"Bad","locationId":"1","message":"a" b","color":"#000000"}' }, // rejected
    [1400, '1', 1005, 'cabin line', 'Ann', '#ffeedd'],          // 5: a cabin
    [1500, '2', 2001, 'lifeboat line', 'Beatrice', '#aabbcc'],  // 6: a lifeboat
    [-40000, '1', '1', 'day 11: no button'],                    // 7
    [10 * DAY, '1', '1', 'day 22: no button'],                  // 8
    [DAY + 50, '2', '2', 'day 13, hour 10', 'Bea'],             // 9
    [DAY + 60, '1', '3', 'naples', 'Ann'],                      // 10
    [DAY + 3600, '1', '2', '/me day 13, hour 11', 'Ann'],       // 11: 3,550 s after speaker 2 there
  ]);
  const chat = new Chat(tables);
  const page = pageFigures(tables);
  const oracle = (value) => JSON.parse(JSON.stringify(value));
  await t.test('the oracle rejects the broken record and keeps the ten others', () => {
    assert.equal(chat.rejected.length, 1);
    assert.equal(chat.entries.length, 10);
  });
  await t.test('overview: the eight lines of days 12 to 21', () => {
    const expected = oracle(Chat.overview(chat.selection({})));
    assert.equal(expected.total, 8);
    assert.deepEqual(expected.cells, { '12:10': 5, '13:10': 2, '13:11': 1 });
    assert.deepEqual(page.overview({}), expected);
  });
  await t.test('speakers: names and colours of counted lines, company at 600 s and not at 601 s', () => {
    for (const id of ['1', '2', '3']) assert.deepEqual(page.speaker(id, {}), oracle(chat.speaker(id, chat.selection({}))));
    const one = page.speaker('1', {});
    assert.deepEqual([one.name, one.names, one.colours], ['Ann', [['Ann', 3], ['P1', 1]], [['#102030', 3], ['#ffeedd', 1]]]);
    assert.deepEqual(one.company, [['2', 1]]);
    assert.deepEqual(page.speaker('2', {}).company, [['1', 1]]);
    assert.deepEqual([one.first, one.last, one.actions], ['1', '11', 1]);
  });
  await t.test('scenes split at a gap over 10 minutes', () => {
    const scenes = page.scenes('1', {});
    assert.deepEqual(scenes.map((s) => [s.first, s.last, s.lines, s.start, s.end]),
      [['1', '2', 2, '10:01:40', '10:11:40'], ['3', '3', 1, '10:21:41', '10:21:41']]);
    assert.deepEqual(scenes, oracle(chat.scenes('1', chat.selection({}))));
    assert.deepEqual(page.scenes('1', { player: '3' }).map((s) => [s.first, s.lines, s.selected]), [['3', 1, 1]]);
  });
  await t.test('places: a cabin, a lifeboat, one label on a deck and in an area without one', () => {
    const names = Object.fromEntries(page.placeNames().map((p) => [p.key, [p.name, p.kind]]));
    assert.deepEqual(names, {
      1: ['Bridge', 'place'], 1005: ['Captain', 'cabin'], 2001: ['Lifeboat 7Б', 'lifeboat'],
      2: ['Corridor (B deck)', 'place'], 3: ['Corridor (Naples)', 'place'],
    });
  });
});
