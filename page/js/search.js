// The search across all ten days: an index of what the reader sees of every
// line, the lines a query finds, their counts by day, and the marks in a
// line's markup.
//
// What is searched is what the reader sees of a line: the speaker's name and
// the shown part of the message, read as markup (entities decoded, tags not
// searched, a "<br>" a hard break that no match crosses). Both sides are
// folded alike: lower case, composed and decomposed forms made one (NFC per
// letter with its accents), runs of white space made one blank. A match may
// neither begin nor end inside a letter with its accents. Counts are of
// matching lines.
//
// A query is read by ChatQuery: a line matches when it holds every word and
// phrase (each in its name or its message), passes every operator, and
// holds or passes none of the terms left out. from: and in: name speakers
// and places by the names and labels the lines show: those that are exactly
// the name given, or, when none is, those in which it begins a word.
//
// The module keeps the index of one history table (built in slices once the
// table has arrived, or at once when asked before that is done) and the
// result of the last query.
var ChatSearch = (function () {
    'use strict';

    // The index build's share of the page thread per task while it runs in
    // the background, so that clicks and keys are answered between its slices.
    var SLICE_MS = 8;

    var BREAK = ChatRecord.BREAK;  // a "<br>" in a visible text
    var SEPARATOR = '\u0000';      // between the searched fields of the index

    var built = null;    // the index of the last table (finish)
    var builder = null;  // the index being built in slices
    var result = null;   // the lines matching the last query ({ index, query, found }), kept while the query stays

    // ---- Folding --------------------------------------------------------

    var UNIT = /[\t\n\f\r ]+|[\s\S]\p{M}*/gu;

    // The folded form of a visible text (or of a query).
    function fold(text) {
        return foldMapped(text, false).text;
    }

    // The folded form and, when with_map, for every folded character where
    // its unit (a white space run, or a letter with its accents) starts and
    // ends in text; starts is null when the folded text lies character for
    // character over text.
    function foldMapped(text, with_map) {
        var lower;
        if (/^[\u0001\u0020-\u007e]*$/.test(text)) {
            lower = text.toLowerCase();
        } else {
            // Letters without accents to compose, each lower-cased on its own
            // (a capital sigma is no final sigma here), keep their places.
            if (/\p{M}/u.test(text) || text.normalize('NFC') !== text) return foldUnits(text, with_map);
            lower = text.replace(/\u03a3/g, '\u03c3').toLowerCase();
            if (lower.length !== text.length) return foldUnits(text, with_map);
        }
        if (!/[\t\n\f\r]| {2}/.test(lower)) return { text: lower, starts: null, ends: null };
        if (!with_map) return { text: lower.replace(/[\t\n\f\r ]+/g, ' '), starts: null, ends: null };
        var folded = '';
        var starts = [];
        var ends = [];
        var space = /[\t\n\f\r ]+/g;
        var at = 0;
        for (var m = space.exec(lower); m !== null; m = space.exec(lower)) {
            for (var i = at; i < m.index; i++) { starts.push(i); ends.push(i + 1); }
            folded += lower.slice(at, m.index) + ' ';
            starts.push(m.index);
            ends.push(m.index + m[0].length);
            at = m.index + m[0].length;
        }
        for (var j = at; j < lower.length; j++) { starts.push(j); ends.push(j + 1); }
        folded += lower.slice(at);
        return { text: folded, starts: starts, ends: ends };
    }

    // The general fold, unit by unit: NFC, then lower case, per letter with
    // its accents; a white space run becomes one blank.
    function foldUnits(text, with_map) {
        var folded = '';
        var starts = with_map ? [] : null;
        var ends = with_map ? [] : null;
        UNIT.lastIndex = 0;
        for (var m = UNIT.exec(text); m !== null; m = UNIT.exec(text)) {
            var unit = m[0];
            var out = /^[\t\n\f\r ]/.test(unit) ? ' ' : unit.normalize('NFC').toLowerCase();
            if (with_map) {
                for (var i = 0; i < out.length; i++) {
                    starts.push(m.index);
                    ends.push(m.index + unit.length);
                }
            }
            folded += out;
        }
        return { text: folded, starts: starts, ends: ends };
    }

    function isMark(code) {
        return code >= 0x300 && /\p{M}/u.test(String.fromCharCode(code));
    }

    // Whether the match of length `length` at `at` in folded text neither
    // begins nor ends inside a letter with its accents.
    function matchIsWhole(folded, at, length) {
        return !isMark(folded.charCodeAt(at)) && !isMark(folded.charCodeAt(at + length));
    }

    // The folded query, or '' when the query has nothing to search for.
    function foldQuery(query) {
        var folded = fold(String(query).replace(/[\u0000-\u0003]/g, ''));
        return /^ ?$/.test(folded) ? '' : folded;
    }

    // ---- Index ----------------------------------------------------------

    // A chat entry's id as a number for the filters, -1 when the id is no
    // plain decimal number (no filter value can equal it then).
    function idNumber(id) {
        var key = ChatRecord.idKey(id);
        if (key === null || !/^(0|[1-9][0-9]{0,8})$/.test(key)) return -1;
        return Number(key);
    }

    // Starts an index build over the history table of a day index; `step`
    // adds records to it. Each record's searched text is its folded name, a
    // separator, its folded message and a separator. Records of printable
    // ASCII and plain markup (nearly all) are kept as they are stored and
    // decoded and folded together at the end, in a few passes over one
    // string; the others are folded one by one into a second string. While
    // it reads entries, it holds the day index's own scan of them.
    function startBuild(day_index) {
        var count = day_index.history.length;
        var started = {
            history: day_index.history, chat: day_index, next: 0, count: count,
            day: new Uint8Array(count), location: new Int32Array(count), player: new Int32Array(count),
            action: new Uint8Array(count), clock: new Int32Array(count), names: new Map(),
            simple: { parts: [], records: [] },
            other: { parts: [], records: [] },
        };
        DayIndex.holdScanWhile(day_index, function () {
            return builder === started && started.next < started.count;
        });
        return started;
    }

    // Record i's chat entry, or null if rejected: read through the day index
    // where it covers the record, so that its scan finds it read.
    function readEntry(building, i) {
        if (i < building.chat.count) return DayIndex.entry(building.chat, i);
        return ChatRecord.parseEntry(building.history[i]);
    }

    // The simple records' texts of one step are joined before they are
    // kept: held one by one until the build ended, they stayed strewn among
    // the chat's short-lived allocations (bench/README.md, "The search
    // index").
    function step(building, limit) {
        var end = Math.min(building.count, building.next + limit);
        var simple_parts = [];
        for (var i = building.next; i < end; i++) {
            var record = building.history[i];
            if (record == null) continue;
            var entry = readEntry(building, i);
            if (entry === null) continue;
            var record_day = ChatRecord.dayOfTime(record.time);
            if (!(record_day >= 1 && record_day <= 31)) continue;
            building.day[i] = record_day;
            building.location[i] = idNumber(entry.locationId);
            building.player[i] = idNumber(entry.id);
            building.action[i] = ChatRecord.isAction(entry.message) ? 1 : 0;
            building.clock[i] = ChatRecord.secondsOfDay(record.time);
            var name = String(entry.name);
            var speakers = building.names.get(name);
            if (speakers === undefined) building.names.set(name, speakers = []);
            if (speakers.indexOf(building.player[i]) < 0) speakers.push(building.player[i]);
            var shown = ChatRecord.shownMessage(entry.message);
            if (/^[\u0020-\u007e]*$/.test(name + shown) && ChatRecord.isPlainMarkup(name) && ChatRecord.isPlainMarkup(shown)) {
                simple_parts.push(name + SEPARATOR + shown + SEPARATOR);
                building.simple.records.push(i);
            } else {
                building.other.parts.push(fold(ChatRecord.visibleText(name)) + SEPARATOR +
                    fold(ChatRecord.visibleText(shown)) + SEPARATOR);
                building.other.records.push(i);
            }
        }
        if (simple_parts.length > 0) building.simple.parts.push(simple_parts.join(''));
        building.next = end;
        return end >= building.count;
    }

    // One searched string and where each record's text starts in it: found
    // by its separators, two to a record.
    function indexText(text, records) {
        var starts = new Int32Array(records.length + 1);
        var at = 0;
        for (var k = 0; k < records.length; k++) {
            starts[k] = at;
            at = text.indexOf(SEPARATOR, at) + 1;
            at = text.indexOf(SEPARATOR, at) + 1;
        }
        starts[records.length] = text.length;
        return { text: text, starts: starts, records: Int32Array.from(records) };
    }

    // The passes over the simple records' joined text, one per slice: the
    // passes of ChatRecord's decoding of plain markup, then lower-case, then
    // runs of blanks made one. Within a record the separators stay where
    // they are, so the result is what folding each record's visible text on
    // its own gives.
    function decodingPass(k) {
        return function (text) { return ChatRecord.decodePass(text, k); };
    }
    var SIMPLE_PASSES = [];
    for (var pass = 0; pass < ChatRecord.PLAIN_PASSES; pass++) SIMPLE_PASSES.push(decodingPass(pass));
    SIMPLE_PASSES.push(function (text) { return text.toLowerCase(); });
    SIMPLE_PASSES.push(function (text) { return text.replace(/ {2,}/g, ' '); });

    // One pass of the finishing work; true once the index is complete.
    function finishStep(building) {
        if (building.simple_text === undefined) {
            building.simple_text = building.simple.parts.join('');
            building.simple.parts = null;
            building.pass = 0;
            return false;
        }
        if (building.pass < SIMPLE_PASSES.length) {
            building.simple_text = SIMPLE_PASSES[building.pass++](building.simple_text);
            return false;
        }
        return true;
    }

    function finish(building) {
        while (!finishStep(building)) { /* all passes at once */ }
        var texts = [indexText(building.simple_text, building.simple.records),
            indexText(building.other.parts.join(''), building.other.records)];
        // Where each record's text stands: k in the first text, -k-2 in the second, -1 for none.
        var place = new Int32Array(building.count).fill(-1);
        texts[0].records.forEach(function (r, k) { place[r] = k; });
        texts[1].records.forEach(function (r, k) { place[r] = -k - 2; });
        var names = [];
        building.names.forEach(function (speakers, name) {
            names.push({ folded: fold(ChatRecord.visibleText(name)), speakers: speakers });
        });
        return {
            history: building.history, day: building.day, location: building.location, player: building.player,
            action: building.action, clock: building.clock, names: names, texts: texts, place: place,
        };
    }

    // The index of a day index's table, built now if the slices have not
    // finished it.
    function indexOf(day_index) {
        if (built !== null && built.history === day_index.history) return built;
        if (builder === null || builder.history !== day_index.history) builder = startBuild(day_index);
        if (builder.next < builder.count) step(builder, Infinity);
        built = finish(builder);
        builder = null;
        result = null;
        return built;
    }

    // The index of a day index's table once it is complete, else null.
    function readyIndex(day_index) {
        return built !== null && built.history === day_index.history ? built : null;
    }

    // Builds the index in slices between other work, so that the first
    // search finds it ready; calls ready() once it is complete.
    function buildSoon(day_index, ready) {
        if (readyIndex(day_index) !== null) return;
        var building = builder = startBuild(day_index);
        function slice() {
            if (builder !== building) return;
            if (building.next < building.count) {
                var stop = performance.now() + SLICE_MS;
                while (!step(building, 64) && performance.now() < stop) { /* next 64 records */ }
            } else if (finishStep(building)) {
                built = finish(building);
                builder = null;
                ready();
                return;
            }
            setTimeout(slice, 0);
        }
        setTimeout(slice, 0);
    }

    // Drops the index and the last result, or only the result (for
    // measuring their build).
    function forget(only_result) {
        if (!only_result) {
            built = null;
            builder = null;
        }
        result = null;
        term_hits = { index: null, cache: new Map() };
    }

    // ---- Matching and counts --------------------------------------------

    // The records whose searched text holds the folded text: one byte per
    // record.
    function find(index, folded_query) {
        var hits = new Uint8Array(index.day.length);
        var simple_query = /^[\u0020-\u007e]*$/.test(folded_query);
        for (var t = 0; t < index.texts.length; t++) {
            var part = index.texts[t];
            if (!simple_query && t === 0) continue;
            var text = part.text;
            var starts = part.starts;
            var k = 0;
            var from = 0;
            for (;;) {
                var at = text.indexOf(folded_query, from);
                if (at < 0) break;
                while (starts[k + 1] <= at) k++;
                if (matchIsWhole(text, at, folded_query.length)) {
                    hits[part.records[k]] = 1;
                    from = starts[k + 1];
                } else {
                    from = at + 1;
                }
            }
        }
        return hits;
    }

    // Whether record r's searched text holds the folded text.
    function holds(index, r, folded_query) {
        var k = index.place[r];
        if (k === -1) return false;
        var part = index.texts[k >= 0 ? 0 : 1];
        if (k < 0) k = -k - 2;
        else if (!/^[\u0020-\u007e]*$/.test(folded_query)) return false;
        var text = part.text.slice(part.starts[k], part.starts[k + 1]);
        for (var at = text.indexOf(folded_query); at >= 0; at = text.indexOf(folded_query, at + 1)) {
            if (matchIsWhole(text, at, folded_query.length)) return true;
        }
        return false;
    }

    // Whether a folded name or label is named by a folded text: the same
    // text (exact), or one in which it begins a word.
    function beginsWord(name, wanted) {
        for (var at = name.indexOf(wanted); at >= 0; at = name.indexOf(wanted, at + 1)) {
            if (at === 0 || !/[\p{L}\p{N}]/u.test(name.charAt(at - 1))) return true;
        }
        return false;
    }

    // The ids (numbers) named by a folded text among { folded, ids } items:
    // those exactly so named, or, when there are none, those in which it
    // begins a word.
    function named(items, wanted) {
        var exact = items.filter(function (item) { return item.folded === wanted; });
        var chosen = exact.length > 0 ? exact : items.filter(function (item) { return beginsWord(item.folded, wanted); });
        var ids = new Set();
        chosen.forEach(function (item) { item.ids.forEach(function (id) { ids.add(id); }); });
        return ids;
    }

    var labels_of = { labels: null, items: null }; // the folded labels of the last labels map

    function foldedLabels(labels) {
        if (labels_of.labels !== labels) {
            var items = [];
            labels.forEach(function (label, key) {
                items.push({ folded: fold(ChatRecord.visibleText(label)), ids: [idNumber(key)] });
            });
            labels_of = { labels: labels, items: items };
        }
        return labels_of.items;
    }

    // The terms of a parsed query that narrow: those with something to
    // search for; none while the query is a command.
    function narrowingTerms(parsed) {
        if (parsed.command !== null) return [];
        return parsed.terms.filter(function (term) {
            if (term.incomplete) return false;
            if (term.kind === 'word' || term.kind === 'phrase') return foldQuery(term.value) !== '';
            return true;
        });
    }

    // A term as one text: the same text for terms that find the same lines.
    function termKey(term) {
        if (term.kind === 'day' || term.kind === 'time') return term.kind + ':' + term.from + '-' + term.to;
        if (term.kind === 'is') return 'is:' + term.value;
        var folded = foldQuery(term.value);
        return (term.kind === 'phrase' ? 'word' : term.kind) + ':' + folded;
    }

    var term_hits = { index: null, cache: new Map() }; // termKey -> hits, for the index built
    var TERMS_KEPT = 32;

    // One byte per record: whether it matches the term (negation aside).
    function termHits(index, day_index, term) {
        if (term_hits.index !== index) term_hits = { index: index, cache: new Map() };
        var key = termKey(term);
        var hits = term_hits.cache.get(key);
        if (hits !== undefined) return hits;
        var count = index.day.length;
        var r;
        if (term.kind === 'word' || term.kind === 'phrase') {
            hits = find(index, foldQuery(term.value));
        } else {
            hits = new Uint8Array(count);
            if (term.kind === 'from' || term.kind === 'in') {
                var ids = term.kind === 'from'
                    ? named(index.names.map(function (n) { return { folded: n.folded, ids: n.speakers }; }), foldQuery(term.value))
                    : named(foldedLabels(day_index.labels), foldQuery(term.value));
                var of = term.kind === 'from' ? index.player : index.location;
                for (r = 0; r < count; r++) if (index.day[r] !== 0 && ids.has(of[r])) hits[r] = 1;
            } else if (term.kind === 'day') {
                for (r = 0; r < count; r++) if (index.day[r] >= term.from && index.day[r] <= term.to) hits[r] = 1;
            } else if (term.kind === 'time') {
                var wraps = term.to <= term.from;
                for (r = 0; r < count; r++) {
                    if (index.day[r] === 0) continue;
                    var clock = index.clock[r];
                    if (wraps ? clock >= term.from || clock < term.to : clock >= term.from && clock < term.to) hits[r] = 1;
                }
            } else if (term.kind === 'is') {
                var action = term.value === 'action' ? 1 : 0;
                for (r = 0; r < count; r++) if (index.day[r] !== 0 && index.action[r] === action) hits[r] = 1;
            }
        }
        if (term_hits.cache.size >= TERMS_KEPT) term_hits.cache.delete(term_hits.cache.keys().next().value);
        term_hits.cache.set(key, hits);
        return hits;
    }

    // Below this many lines left, each further word is looked for in the
    // lines' own texts rather than in the whole index.
    var CHECK_EACH_BELOW = 4000;

    // The lines a query matches: { query (its text), hits (one byte per
    // record), records (ascending), marks (the folded texts to mark) }; null
    // when nothing in it narrows.
    function evaluate(index, day_index, query) {
        var parsed = ChatQuery.parse(query);
        var terms = narrowingTerms(parsed);
        if (terms.length === 0) return null;
        var count = index.day.length;
        var hits = null;
        var left = 0;
        var words = terms.filter(function (term) { return !term.negated && (term.kind === 'word' || term.kind === 'phrase'); })
            .map(function (term) { return foldQuery(term.value); })
            .sort(function (a, b) { return b.length - a.length; });
        var r;
        words.forEach(function (word) {
            if (hits !== null && left < CHECK_EACH_BELOW && !term_hits.cache.has('word:' + word)) {
                left = 0;
                for (r = 0; r < count; r++) {
                    if (hits[r] === 1 && !holds(index, r, word)) hits[r] = 0;
                    left += hits[r];
                }
                return;
            }
            var found = termHits(index, day_index, { kind: 'word', value: word });
            if (hits === null) hits = Uint8Array.from(found);
            else for (r = 0; r < count; r++) hits[r] &= found[r];
            left = 0;
            for (r = 0; r < count; r++) left += hits[r];
        });
        if (hits === null) {
            hits = new Uint8Array(count);
            for (r = 0; r < count; r++) if (index.day[r] !== 0) hits[r] = 1;
        }
        terms.forEach(function (term) {
            if (!term.negated && (term.kind === 'word' || term.kind === 'phrase')) return;
            var found = termHits(index, day_index, term);
            if (term.negated) for (r = 0; r < count; r++) hits[r] &= 1 - found[r];
            else for (r = 0; r < count; r++) hits[r] &= found[r];
        });
        var records = [];
        for (r = 0; r < count; r++) if (hits[r]) records.push(r);
        return { query: query, hits: hits, records: records, marks: words, counts: null, counts_key: null };
    }

    // A DayIndex filter's id as the index holds ids: 0 when off (unused).
    function filterNumber(filter) {
        return filter !== null ? idNumber(filter.key) : 0;
    }

    // Matching lines per day (an object day -> count) and their total, under
    // the place and speaker filters (DayIndex filters).
    function counts(index, found, location, player) {
        var key = (location !== null ? location.key : '') + '|' + (player !== null ? player.key : '');
        if (found.counts !== null && found.counts_key === key) return found.counts;
        var location_number = filterNumber(location);
        var player_number = filterNumber(player);
        var by_day = {};
        var total = 0;
        for (var i = 0; i < found.records.length; i++) {
            var r = found.records[i];
            if (location !== null && (location_number < 0 || index.location[r] !== location_number)) continue;
            if (player !== null && (player_number < 0 || index.player[r] !== player_number)) continue;
            by_day[index.day[r]] = (by_day[index.day[r]] || 0) + 1;
            total++;
        }
        found.counts = { by_day: by_day, total: total };
        found.counts_key = key;
        return found.counts;
    }

    // The result of a query, kept while the query stays (null when it
    // narrows nothing).
    function resultOf(index, day_index, query) {
        if (result === null || result.index !== index || result.query !== query) {
            result = { index: index, query: query, found: evaluate(index, day_index, query) };
        }
        return result.found;
    }

    // Whether record r passes the place and speaker filters (DayIndex
    // filters), by the index's ids.
    function passesFilters(index, r, location, player) {
        if (location !== null) {
            var location_number = filterNumber(location);
            if (location_number < 0 || index.location[r] !== location_number) return false;
        }
        if (player !== null) {
            var player_number = filterNumber(player);
            if (player_number < 0 || index.player[r] !== player_number) return false;
        }
        return true;
    }

    // What a day's lines need to be narrowed to a query: null when the query
    // has nothing to search for (the day shows as without a search),
    // otherwise { matches(record index), mark(line markup), counts, records
    // (every match of the ten days, ascending, before the filters),
    // passes(record index): the filters, day(record index) } with the counts
    // under the filters. The index is built now if need be.
    function narrowing(day_index, query, location, player) {
        query = query === null || query === undefined ? '' : String(query);
        if (/^\s*$/.test(query)) return null;
        var index = indexOf(day_index);
        var found = resultOf(index, day_index, query);
        if (found === null) return null;
        var marks = found.marks;
        return {
            matches: function (record_index) { return found.hits[record_index] === 1; },
            mark: function (markup) { return marks.length === 0 ? markup : markLine(markup, marks); },
            counts: counts(index, found, location, player),
            records: found.records,
            passes: function (record_index) { return passesFilters(index, record_index, location, player); },
            day: function (record_index) { return index.day[record_index]; },
        };
    }

    // The lines before and after each line in the same place on the same
    // day ({ before, after }: record indices, -1 for none), from a complete
    // index; worked out once per index.
    function placeNeighbours(day_index) {
        var index = indexOf(day_index);
        if (index.neighbours === undefined) {
            var count = index.day.length;
            var before = new Int32Array(count).fill(-1);
            var after = new Int32Array(count).fill(-1);
            var last = new Map();
            for (var r = 0; r < count; r++) {
                if (index.day[r] === 0) continue;
                var key = index.day[r] + ':' + index.location[r];
                var previous = last.get(key);
                if (previous !== undefined) {
                    before[r] = previous;
                    after[previous] = r;
                }
                last.set(key, r);
            }
            index.neighbours = { before: before, after: after };
        }
        return index.neighbours;
    }

    // How many lines of a day there are and how many of them pass the
    // filters and the query ({ shown, of_day }), from a complete index;
    // null until it is complete. A query counts only once its result is
    // known (narrowing has run for it).
    function dayCount(day_index, day, location, player, query) {
        var index = readyIndex(day_index);
        if (index === null) return null;
        var location_number = filterNumber(location);
        var player_number = filterNumber(player);
        query = query === null || query === undefined ? '' : String(query);
        var found = result !== null && result.index === index && result.query === query ? result.found : null;
        var hits = found !== null ? found.hits : null;
        var of_day = 0;
        var shown = 0;
        for (var r = 0; r < index.day.length; r++) {
            if (index.day[r] !== day) continue;
            of_day++;
            if (location !== null && (location_number < 0 || index.location[r] !== location_number)) continue;
            if (player !== null && (player_number < 0 || index.player[r] !== player_number)) continue;
            if (hits !== null && hits[r] !== 1) continue;
            shown++;
        }
        return { shown: shown, of_day: of_day, narrowed: location !== null || player !== null || hits !== null };
    }

    // ---- Marks ----------------------------------------------------------

    function escapeText(text) {
        if (!/[&<>]/.test(text)) return text;
        return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }

    // The most matches marked in one line's name or message: beyond it a
    // line (in the data only the longest texts, and for a letter or two)
    // would lay out tens of thousands of elements in one go.
    var MARKS_PER_TEXT = 500;

    // The matches of the folded queries (one text, or a list) in a visible
    // text, as [start, end) ranges of the visible text, left to right, not
    // overlapping (where two overlap, they make one); the first
    // MARKS_PER_TEXT of them.
    function ranges(visible, folded_queries) {
        var queries = typeof folded_queries === 'string' ? [folded_queries] : folded_queries;
        var mapped = foldMapped(visible, true);
        var folded = mapped.text;
        var found = [];
        queries.forEach(function (folded_query) {
            if (folded_query === '') return;
            var from = 0;
            var own = 0;
            while (own < MARKS_PER_TEXT) {
                var at = folded.indexOf(folded_query, from);
                if (at < 0) break;
                if (matchIsWhole(folded, at, folded_query.length)) {
                    var last = at + folded_query.length - 1;
                    found.push(mapped.starts === null ? [at, last + 1] : [mapped.starts[at], mapped.ends[last]]);
                    own++;
                    from = at + folded_query.length;
                } else {
                    from = at + 1;
                }
            }
        });
        if (queries.length === 1) return found;
        found.sort(function (a, b) { return a[0] - b[0]; });
        var merged = [];
        found.forEach(function (range) {
            var previous = merged[merged.length - 1];
            if (previous !== undefined && range[0] <= previous[1]) previous[1] = Math.max(previous[1], range[1]);
            else merged.push([range[0], range[1]]);
        });
        return merged.slice(0, MARKS_PER_TEXT);
    }

    // A markup fragment with every match of the folded query (or queries)
    // wrapped in a mark element; the fragment itself when nothing matches. Chat text
    // stays text: the only element added is mark.
    function markText(markup, folded_query) {
        if (!/[\u0000-\u0003]/.test(markup) && ChatRecord.isPlainMarkup(markup)) {
            var visible = ChatRecord.visibleText(markup);
            var found = ranges(visible, folded_query);
            if (found.length === 0) return markup;
            var out = '';
            var at = 0;
            for (var i = 0; i < found.length; i++) {
                out += visible.slice(at, found[i][0]) + '\u0002' + visible.slice(found[i][0], found[i][1]) + '\u0003';
                at = found[i][1];
            }
            // The visible text escaped in one go; the stand-ins of the marks
            // and breaks (characters no visible text holds) become their elements.
            return escapeText(out + visible.slice(at)).split('\u0002').join('<mark>').split('\u0003').join('</mark>')
                .split(BREAK).join('<br>');
        }
        return markNodes(markup, folded_query);
    }

    // The same for a fragment that holds other markup: the fragment is parsed
    // in an inert template and the matches are wrapped in its text nodes.
    function markNodes(markup, folded_query) {
        var root = ChatRecord.parseFragment(markup);
        var visible = ChatRecord.textNodes(root);
        var found = ranges(visible.text, folded_query);
        if (found.length === 0) return markup;
        // Wrap from the last range backwards, so that earlier offsets stay valid.
        for (var r = found.length - 1; r >= 0; r--) {
            for (var n = visible.nodes.length - 1; n >= 0; n--) {
                var item = visible.nodes[n];
                var from = Math.max(found[r][0], item.start) - item.start;
                var to = Math.min(found[r][1], item.start + item.node.data.length) - item.start;
                if (from >= to) continue;
                var node = item.node;
                if (to < node.data.length) node.splitText(to);
                var middle = from > 0 ? node.splitText(from) : node;
                var mark = document.createElement('mark');
                middle.parentNode.insertBefore(mark, middle);
                mark.appendChild(middle);
            }
        }
        // Serialised from an inert template as well: nothing in it loads or runs.
        var holder = document.createElement('template');
        holder.content.appendChild(root);
        return holder.innerHTML;
    }

    // A chat line's markup with the matches in its name and its shown
    // message marked. The line's form: "<div ...>(label, clock) <span
    // class="chat_name">name</span>: message</div><br>", or " message" after
    // the name of an action.
    function markLine(markup, folded_query) {
        var open = '<span class="chat_name">';
        var tail = '</div><br>';
        var name_at = markup.indexOf(open);
        var name_end = name_at < 0 ? -1 : markup.indexOf('</span>', name_at + open.length);
        var said_end = markup.length - tail.length;
        if (name_end < 0 || markup.slice(said_end) !== tail || said_end < name_end + 7) return markup;
        var said = markup.slice(name_end + 7, said_end);
        var lead = said.charAt(0) === ':' ? 2 : 1;
        return markup.slice(0, name_at + open.length) +
            markText(markup.slice(name_at + open.length, name_end), folded_query) + '</span>' +
            said.slice(0, lead) + markText(said.slice(lead), folded_query) + tail;
    }

    return {
        fold: fold,
        foldQuery: foldQuery,
        indexOf: indexOf,
        readyIndex: readyIndex,
        buildSoon: buildSoon,
        forget: forget,
        narrowing: narrowing,
        dayCount: dayCount,
        placeNeighbours: placeNeighbours,
        markLine: markLine,
    };
}());
