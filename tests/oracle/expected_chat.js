'use strict';
// The tests' own reading of the data tables: what the viewer must show,
// worked out from page/json as a reader reads the lines. It shares no code
// with the page; its twin for the Python tests is expected_chat.py.
//
//   const { Chat } = require('../oracle/expected_chat');
//   const chat = Chat.load();            // the tables of page/json
//   chat.lines(15, { location: '12' })   // the lines day 15 shows under a filter
//   chat.matchesByDay(['captain'])       // what the search counts
//   chat.lines(15, { query: 'from:Ann tea' })  // a day's lines under a query
//   Chat.overview(chat.selection({ query: 'tea' }))  // the archive's figures
const fs = require('node:fs');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');
const BASE_MS = Date.UTC(1970, 0, 12, 10); // time 0: day 12, 10:00:00 UTC

// The stored text made into JSON: line feeds out, typed backslashes
// doubled, other control characters escaped.
function clean(text) {
  return text.replace(/\n/g, '').replace(/\\/g, '\\\\')
    .replace(/[\u0000-\u001f]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}

// The chat entry of a stored text, or null when it is rejected.
function parseEntry(text) {
  try {
    const entry = JSON.parse(clean(text));
    return entry !== null && typeof entry === 'object' && !Array.isArray(entry) ? entry : null;
  } catch {
    return null;
  }
}

const instantOf = (time) => new Date(BASE_MS + Number(time) * 1000);
const dayOf = (time) => instantOf(time).getUTCDate();
const clockOf = (time) => instantOf(time).toISOString().slice(11, 19);

// What an action shows: everything after its first "/me ".
function shownMessage(message) {
  const action = message.indexOf('/me ');
  return action >= 0 ? message.slice(action + 4) : message;
}

// The text a stored fragment shows: "<br>" as a line feed, the five
// entities as their characters, other tags gone.
function visible(markup) {
  return String(markup).replace(/<br>/g, '\n').replace(/<[^>]*>/g, '').replace(/&quot;/g, '"')
    .replace(/&#039;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

// The search's folding: composed, lower case, runs of blanks as one (a line
// feed stays, so that no match crosses a line break).
function fold(text) {
  return text.normalize('NFC').toLowerCase().replace(/[ \t\r]+/g, ' ');
}

function idKey(id) {
  return typeof id === 'string' || typeof id === 'number' ? String(id) : null;
}

// The label of every location id: the translation of a place's or cabin's
// name, "Lifeboat <name>" for a lifeboat.
function locationLabels(locations, translation) {
  const labels = new Map();
  for (const record of locations) {
    const label = record.parent_location === 'lifeboat' ? `Lifeboat ${record.name}` : (translation[record.name] ?? '');
    labels.set(idKey(record.id), label);
  }
  return labels;
}

// ---- The query language, as the README tells a reader -------------------

const OPERATORS = ['from', 'in', 'day', 'time', 'is'];

// "20", "20:15", "20:15:30" -> { at: seconds since midnight, unit }, or null.
function clockValue(text) {
  const match = /^(\d{1,2})(?::(\d{2}))?(?::(\d{2}))?$/.exec(text);
  if (!match) return null;
  const [h, m, sec] = [Number(match[1]), Number(match[2] || 0), Number(match[3] || 0)];
  if (h > 24 || m > 59 || sec > 59 || (h === 24 && m + sec > 0)) return null;
  return { at: h * 3600 + m * 60 + sec, unit: match[3] ? 1 : match[2] ? 60 : 3600 };
}

// The operator's condition on an entry, 'incomplete' for an empty value, or
// null when the value makes no sense (the token is then a word).
function operatorOf(name, value, chat) {
  if (value === '') return 'incomplete';
  if (name === 'is') {
    const what = value.toLowerCase();
    if (what !== 'action' && what !== 'speech') return null;
    return (e) => e.action === (what === 'action');
  }
  if (name === 'day') {
    const match = /^(\d{1,2})(?:-(\d{1,2}))?$/.exec(value);
    if (!match) return null;
    const [a, b] = [Number(match[1]), Number(match[2] ?? match[1])];
    return (e) => e.day >= Math.min(a, b) && e.day <= Math.max(a, b);
  }
  if (name === 'time') {
    const parts = value.split('-');
    if (parts.length > 2) return null;
    const start = clockValue(parts[0]);
    const end = parts.length === 2 ? clockValue(parts[1]) : start && { at: start.at + start.unit };
    if (!start || !end) return null;
    const seconds = (e) => e.clock.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    return end.at > start.at ? (e) => seconds(e) >= start.at && seconds(e) < end.at
      : (e) => seconds(e) >= start.at || seconds(e) < end.at;
  }
  // from, in: the names (labels) exactly so, or else those in which the value begins a word.
  const wanted = fold(value);
  const names = name === 'from' ? chat.speakerNames() : chat.placeLabels();
  const beginsWord = (n) => new RegExp(`(^|[^\\p{L}\\p{N}])${wanted.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`, 'u').test(n);
  let chosen = names.filter(([, n]) => n === wanted);
  if (chosen.length === 0) chosen = names.filter(([, n]) => beginsWord(n));
  const ids = new Set(chosen.map(([id]) => id));
  return name === 'from' ? (e) => ids.has(e.player) : (e) => ids.has(e.location);
}

// A query -> the test an entry must pass (null: the query narrows nothing).
function queryTest(text, chat) {
  text = String(text);
  if (/^\s*#\d{1,9}\s*$/.test(text)) return null;
  const go = /^\s*@\s*(?:\d{1,2}\s+)?(\d{1,2}:\d{2}(?::\d{2})?)\s*$/.exec(text);
  if (go && clockValue(go[1]) && clockValue(go[1]).at < 86400) return null;
  const tests = [];
  let rest = text;
  for (let count = 0; ; count++) {
    rest = rest.replace(/^\s+/, '');
    if (rest === '') break;
    if (count === 64) {
      tests.push({ word: fold(rest.replace(/\s+/g, ' ').trim()), negated: false });
      break;
    }
    const negated = /^-\S/.test(rest);
    if (negated) rest = rest.slice(1);
    let token = null;
    if (rest[0] === '"') {
      const close = rest.indexOf('"', 1);
      token = { word: fold(close < 0 ? rest.slice(1) : rest.slice(1, close)) };
      rest = close < 0 ? '' : rest.slice(close + 1);
    } else {
      const op = /^([A-Za-z]+):/.exec(rest);
      if (op && OPERATORS.includes(op[1].toLowerCase())) {
        const after = rest.slice(op[0].length);
        let value;
        let left;
        if (after[0] === '"') {
          const close = after.indexOf('"', 1);
          value = (close < 0 ? after.slice(1) : after.slice(1, close)).replace(/\s+/g, ' ').trim();
          left = close < 0 ? '' : after.slice(close + 1);
        } else {
          value = /^\S*/.exec(after)[0];
          left = after.slice(value.length);
        }
        const condition = operatorOf(op[1].toLowerCase(), value, chat);
        if (condition !== null) {
          token = condition === 'incomplete' ? { skip: true } : { test: condition };
          rest = left;
        }
      }
      if (token === null) {
        const word = /^\S+/.exec(rest)[0];
        token = { word: fold(word) };
        rest = rest.slice(word.length);
      }
    }
    if (token.word !== undefined) {
      token.word = token.word.replace(/[\u0000-\u0003]/g, '');
      if (/^ ?$/.test(token.word)) continue;
    }
    if (token.skip) continue;
    tests.push({ ...token, negated });
  }
  if (tests.length === 0) return null;
  return (entry) => tests.every((t) => {
    const holds = t.word !== undefined ? entry.searched.some((field) => field.includes(t.word)) : t.test(entry);
    return t.negated ? !holds : holds;
  });
}

// Ids in order: decimal ids as numbers, others as texts.
function compareIds(a, b) {
  if (/^\d+$/.test(a) && /^\d+$/.test(b)) return Number(a) - Number(b);
  return a < b ? -1 : a > b ? 1 : 0;
}

// [[id, count]] of a Map id -> count: most first, equal counts by id.
function ranked(counts) {
  return [...counts].sort((a, b) => b[1] - a[1] || compareIds(a[0], b[0]));
}

function readTable(name, root) {
  return JSON.parse(fs.readFileSync(path.join(root, 'page', 'json', `${name}.json`), 'utf8'));
}

class Chat {
  // tables: { history, locations, translation }, as parsed from page/json.
  constructor(tables) {
    this.records = tables.history;
    const labels = locationLabels(tables.locations, tables.translation);
    this.labels = labels;
    this.rejected = [];
    this.entries = []; // every shown entry, in file order
    for (const record of tables.history) {
      const entry = parseEntry(record.message);
      if (entry === null) {
        this.rejected.push(record.message);
        continue;
      }
      const message = String(entry.message);
      const action = message.indexOf('/me ') >= 0;
      const said = action ? ` ${shownMessage(message)}` : `: ${message}`;
      const label = labels.get(idKey(entry.locationId)) ?? '';
      this.entries.push({
        record,
        id: record.id,
        time: Number(record.time),
        day: dayOf(record.time),
        clock: clockOf(record.time),
        location: idKey(entry.locationId),
        player: idKey(entry.id),
        name: String(entry.name),
        color: String(entry.color),
        message,
        action,
        label,
        // The line as it reads: "(label, clock) name: message".
        text: visible(`(${label}, ${clockOf(record.time)}) ${entry.name}${said}`).replace(/\n/g, ''),
        searched: [fold(visible(entry.name)), fold(visible(shownMessage(message)))],
      });
    }
  }

  static load(root = ROOT) {
    return new Chat({ history: readTable('history', root), locations: readTable('locations', root), translation: readTable('translate', root) });
  }

  // The entries a day shows under the filters ({ location, player }: an id
  // text, or '0' / undefined for none) and a query, in order.
  lines(day, { location = '0', player = '0', query = '' } = {}) {
    const locationOn = Number(location) > 0;
    const playerOn = Number(player) > 0;
    const matches = queryTest(query, this) || (() => true);
    return this.entries.filter((e) => e.day === Number(day)
      && (!locationOn || e.location === String(location)) && (!playerOn || e.player === String(player)) && matches(e));
  }

  // The list of all ten days' hits of a query under the filters: per day,
  // a heading { day, count }, then each hit { hit: entry } after the line
  // before it in its place that day and before the line after it ({
  // context: entry }), a context line only when it is no hit itself and
  // not listed yet that day. `first`: the line does not follow the line
  // just listed before it in its place (a gap stands above it).
  hitList(query, { location = '0', player = '0' } = {}) {
    const test = queryTest(query, this);
    if (!test) return [];
    const passes = (e) => test(e) && (Number(location) <= 0 || e.location === String(location))
      && (Number(player) <= 0 || e.player === String(player));
    const before = new Map();
    const after = new Map();
    const lastIn = new Map();
    for (const e of this.entries) {
      const key = `${e.day}|${e.location}`;
      if (lastIn.has(key)) {
        before.set(e, lastIn.get(key));
        after.set(lastIn.get(key), e);
      }
      lastIn.set(key, e);
    }
    const counts = {};
    for (const e of this.entries) if (passes(e)) counts[e.day] = (counts[e.day] || 0) + 1;
    const items = [];
    let day = 0;
    let listed = new Set();
    let last = null;
    const list = (item, e) => { items.push(item); listed.add(e); last = e; };
    for (const e of this.entries) {
      if (!passes(e)) continue;
      if (e.day !== day) {
        day = e.day;
        listed = new Set();
        last = null;
        items.push({ day, count: counts[day] });
      }
      const b = before.get(e);
      const a = after.get(e);
      let follows = b !== undefined && b === last;
      if (b !== undefined && !listed.has(b) && !passes(b)) {
        list({ context: b, first: true }, b);
        follows = true;
      }
      list({ hit: e, first: !follows }, e);
      if (a !== undefined && !listed.has(a) && !passes(a)) list({ context: a, first: false }, a);
    }
    return items;
  }

  // [speaker id, folded name] of every name the speakers' lines carry.
  speakerNames() {
    if (!this.names) {
      const seen = new Map();
      for (const e of this.entries) seen.set(`${e.player}\u0000${e.name}`, [e.player, fold(visible(e.name))]);
      this.names = [...seen.values()];
    }
    return this.names;
  }

  // [location id, folded label] of every location record.
  placeLabels() {
    if (!this.labelList) this.labelList = [...this.labels].map(([id, label]) => [id, fold(visible(label))]);
    return this.labelList;
  }

  // A line copied as a quote: "[15 Nov. 20:15:03, Bridge] Name: text", each
  // part as the line shows it, a "<br>" as a line feed; an action without
  // the colon.
  static quote(entry) {
    return `[${entry.day} Nov. ${entry.clock}, ${visible(entry.label)}] ${visible(entry.name)}` +
      `${entry.action ? ' ' : ': '}${visible(shownMessage(entry.message))}`;
  }

  // ---- The archive's figures (overview, speaker and place pages) ----------
  // Only days 12 to 21 (those with a day button) count. A selection is the
  // entries the chat would show on those days under the filters
  // ({ location, player } as for lines()) and a query (what the search finds).
  selection({ location = '0', player = '0', query = '' } = {}) {
    const matches = queryTest(query, this) || (() => true);
    return this.entries.filter((e) => e.day >= 12 && e.day <= 21
      && (Number(location) <= 0 || e.location === String(location)) && (Number(player) <= 0 || e.player === String(player))
      && matches(e));
  }

  // { total, cells: { 'day:hour': lines }, perDay: { day: lines }, speakers
  // and places: [[id, lines]], most lines first, equal counts by id }.
  static overview(selection) {
    const cells = {};
    const perDay = {};
    const speakers = new Map();
    const places = new Map();
    for (const e of selection) {
      const hour = Number(e.clock.slice(0, 2));
      cells[`${e.day}:${hour}`] = (cells[`${e.day}:${hour}`] || 0) + 1;
      perDay[e.day] = (perDay[e.day] || 0) + 1;
      speakers.set(e.player, (speakers.get(e.player) || 0) + 1);
      places.set(e.location, (places.get(e.location) || 0) + 1);
    }
    return { total: selection.length, cells, perDay, speakers: ranked(speakers), places: ranked(places) };
  }

  // A speaker's page: their names and colours with counts (most first,
  // equals in the order first met), display name (the most frequent name),
  // lines per day, first and last line (record ids), places, and company:
  // for each other speaker, how many of their lines (all days 12 to 21,
  // whatever the selection) fall within 10 minutes of one of this speaker's
  // selected lines in the same place.
  speaker(id, selection) {
    const mine = selection.filter((e) => e.player === String(id));
    const count = (key) => {
      const m = new Map();
      for (const e of mine) m.set(e[key], (m.get(e[key]) || 0) + 1);
      return [...m].sort((a, b) => b[1] - a[1]);
    };
    const everyone = this.entries.filter((e) => e.day >= 12 && e.day <= 21);
    const allNames = new Map();
    for (const e of everyone) if (e.player === String(id)) allNames.set(visible(e.name), (allNames.get(visible(e.name)) || 0) + 1);
    const timesIn = new Map();
    for (const m of mine) timesIn.set(m.location, [...(timesIn.get(m.location) || []), m.time]);
    const company = new Map();
    for (const e of everyone) {
      if (e.player === String(id) || !timesIn.has(e.location)) continue;
      if (timesIn.get(e.location).some((t) => Math.abs(t - e.time) <= 600)) company.set(e.player, (company.get(e.player) || 0) + 1);
    }
    const perDay = {};
    for (const e of mine) perDay[e.day] = (perDay[e.day] || 0) + 1;
    const places = new Map();
    for (const e of mine) places.set(e.location, (places.get(e.location) || 0) + 1);
    return {
      total: mine.length,
      name: [...allNames].sort((a, b) => b[1] - a[1])[0]?.[0] ?? '',
      names: count('name').map(([n, c]) => [visible(n), c]),
      colours: count('color'),
      perDay,
      first: mine.length ? mine[0].id : null,
      last: mine.length ? mine[mine.length - 1].id : null,
      places: ranked(places),
      company: ranked(company),
      actions: mine.filter((e) => e.action).length,
    };
  }

  // A place's figures for a selection: its lines, per day (12 to 21) and per
  // in-game hour (0 to 23, all days together), and its speakers ([[id,
  // lines]], most lines first, equal counts by id).
  static place(location, selection) {
    const here = selection.filter((e) => e.location === String(location));
    const perDay = Array.from({ length: 10 }, (_, d) => here.filter((e) => e.day === 12 + d).length);
    const perHour = Array.from({ length: 24 }, (_, h) => here.filter((e) => Number(e.clock.slice(0, 2)) === h).length);
    const who = new Map();
    for (const e of here) who.set(e.player, (who.get(e.player) || 0) + 1);
    return { total: here.length, perDay, perHour, speakers: ranked(who) };
  }

  // A place's scenes: runs of its entries (all days 12 to 21, file order)
  // with no gap over 10 minutes, those holding a selected entry: { first,
  // last (record ids), day, start, end, lines, selected, speakers: [[id,
  // lines]] }.
  scenes(location, selection) {
    const chosen = new Set(selection);
    const lines = this.entries.filter((e) => e.day >= 12 && e.day <= 21 && e.location === String(location));
    const runs = [];
    for (const e of lines) {
      const run = runs[runs.length - 1];
      if (run && e.time - run[run.length - 1].time <= 600) run.push(e);
      else runs.push([e]);
    }
    return runs.filter((run) => run.some((e) => chosen.has(e))).map((run) => {
      const who = new Map();
      for (const e of run) who.set(e.player, (who.get(e.player) || 0) + 1);
      return {
        first: run[0].id, last: run[run.length - 1].id, day: run[0].day,
        start: run[0].clock, end: run[run.length - 1].clock,
        lines: run.length, selected: run.filter((e) => chosen.has(e)).length, speakers: ranked(who),
      };
    });
  }

  // Per query: the lines per day that it finds (every word in the visible
  // name or the shown message, every operator passed), and their total.
  matchesByDay(queries) {
    return queries.map((query) => {
      const matches = queryTest(query, this) || (() => false);
      const byDay = {};
      let total = 0;
      for (const entry of this.entries) {
        if (!matches(entry)) continue;
        byDay[entry.day] = (byDay[entry.day] || 0) + 1;
        total++;
      }
      return { query, byDay, total };
    });
  }
}

module.exports = { Chat, queryTest, clean, parseEntry, dayOf, clockOf, shownMessage, visible, fold, locationLabels, ranked };
