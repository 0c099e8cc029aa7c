'use strict';
// The tests' own reading of the data tables: what the viewer must show,
// worked out from page/json as a reader reads the lines. It shares no code
// with the page; its twin for the Python tests is expected_chat.py.
//
//   const { Chat } = require('../oracle/expected_chat');
//   const chat = Chat.load();            // the tables of page/json
//   chat.lines(15, { location: '12' })   // the lines day 15 shows under a filter
//   chat.matchesByDay(['captain'])       // what the search counts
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

function readTable(name, root) {
  return JSON.parse(fs.readFileSync(path.join(root, 'page', 'json', `${name}.json`), 'utf8'));
}

class Chat {
  // tables: { history, locations, translation }, as parsed from page/json.
  constructor(tables) {
    this.records = tables.history;
    const labels = locationLabels(tables.locations, tables.translation);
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
  // text, or '0' / undefined for none), in order.
  lines(day, { location = '0', player = '0' } = {}) {
    const locationOn = Number(location) > 0;
    const playerOn = Number(player) > 0;
    return this.entries.filter((e) => e.day === Number(day)
      && (!locationOn || e.location === String(location)) && (!playerOn || e.player === String(player)));
  }

  // A line copied as a quote: "[15 Nov. 20:15:03, Bridge] Name: text", each
  // part as the line shows it, a "<br>" as a line feed; an action without
  // the colon.
  static quote(entry) {
    return `[${entry.day} Nov. ${entry.clock}, ${visible(entry.label)}] ${visible(entry.name)}` +
      `${entry.action ? ' ' : ': '}${visible(shownMessage(entry.message))}`;
  }

  // Per query: the lines per day whose visible name or shown message holds
  // it, and their total.
  matchesByDay(queries) {
    return queries.map((query) => {
      const q = fold(query);
      const byDay = {};
      let total = 0;
      for (const entry of this.entries) {
        if (!entry.searched.some((t) => t.includes(q))) continue;
        byDay[entry.day] = (byDay[entry.day] || 0) + 1;
        total++;
      }
      return { query, byDay, total };
    });
  }
}

module.exports = { Chat, clean, parseEntry, dayOf, clockOf, shownMessage, visible, fold, locationLabels };
