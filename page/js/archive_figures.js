// The archive's figures: lines per day and per in-game hour, the speakers
// and places by their lines, a speaker's names, colours, places, company
// and first and last line, a place's speakers and scenes. They count what
// the chat shows: every entry as the day index reads it (the chat's parse
// and rules), a rejected entry not at all, only days that have a day
// button; for a selection, only the lines the place and speaker filters
// and the search leave (the chat's own filters and ChatSearch).
//
// The module keeps, for the last history table, what each entry holds
// beyond the day index's place and speaker keys (name, colour, action, day,
// hour, time). It fills that in as the day index reads the entries, so no
// entry is parsed for it a second time; asked before every entry has been
// read, it reads the rest at once. It also keeps the last selection.
//
// Speakers and places are numbered in the order the table first names
// them; their keys are the id keys the filters compare (ChatRecord.idKey).
var ArchiveFigures = (function () {
    'use strict';

    var FIRST_DAY = 12;
    var DAY_COUNT = 10;
    var HOURS = 24;
    var SCENE_GAP_S = 600;  // a scene ends where no line follows within 10 minutes
    var NEAR_S = 600;       // company: a line within 10 minutes, in the same place

    var AREAS = { solmerand: 'Solmerand', southampton: 'Southampton', naples: 'Naples', heroic: 'HMS Heroic', lifeboat: 'Lifeboats' };

    var table = null;       // what the entries of the last table hold
    var chosen = null;      // the last selection

    // ---- What each entry holds ------------------------------------------

    function numbering() {
        return { numbers: new Map(), keys: [] };
    }

    function numberOf(list, key) {
        var number = list.numbers.get(key);
        if (number === undefined) {
            number = list.keys.length;
            list.numbers.set(key, number);
            list.keys.push(key);
        }
        return number;
    }

    function tableOf(index) {
        if (table === null || table.index !== index) {
            var count = index.count;
            table = {
                index: index, count: count,
                speaker: new Int32Array(count),  // speaker number + 1; 0 until read, and for a rejected entry
                place: new Int32Array(count),    // place number
                name: new Int32Array(count),     // name number
                colour: new Int32Array(count),   // colour number
                action: new Uint8Array(count),
                day: new Uint8Array(count),      // 0: no day of month
                hour: new Uint8Array(count),
                second: new Float64Array(count), // the record's time
                speakers: numbering(), places: numbering(), names: numbering(), colours: numbering(),
                derived: null,
            };
            chosen = null;
        }
        return table;
    }

    function note(index, i, entry) {
        var t = tableOf(index);
        var time = index.history[i].time;
        t.speaker[i] = numberOf(t.speakers, ChatRecord.idKey(entry.id)) + 1;
        t.place[i] = numberOf(t.places, ChatRecord.idKey(entry.locationId));
        t.name[i] = numberOf(t.names, String(entry.name));
        t.colour[i] = numberOf(t.colours, String(entry.color));
        t.action[i] = ChatRecord.isAction(entry.message) ? 1 : 0;
        t.day[i] = ChatRecord.dayOfTime(time) || 0;
        t.hour[i] = ChatRecord.hourOfTime(time) || 0;
        t.second[i] = Number(time);
    }

    DayIndex.onEntryRead(note);

    // Whether record i is a line the chat shows on one of the days.
    function counted(t, i) {
        return t.speaker[i] !== 0 && t.day[i] >= FIRST_DAY && t.day[i] < FIRST_DAY + DAY_COUNT;
    }

    // The most frequent of a speaker's names or colours (the first met of
    // equals): counts is a Map number -> count, in the order first met.
    function mostFrequent(counts) {
        var best = -1;
        var most = 0;
        counts.forEach(function (count, number) {
            if (count > most) {
                most = count;
                best = number;
            }
        });
        return best;
    }

    // Record numbers grouped by a column: for each value, its records in
    // file order (one pass to count, one to place).
    function groupBy(t, column, size, offset) {
        var counts = new Int32Array(size);
        var i;
        for (i = 0; i < t.count; i++) if (counted(t, i)) counts[column[i] - offset]++;
        var groups = [];
        for (var g = 0; g < size; g++) groups.push(new Int32Array(counts[g]));
        counts.fill(0);
        for (i = 0; i < t.count; i++) {
            if (!counted(t, i)) continue;
            var value = column[i] - offset;
            groups[value][counts[value]++] = i;
        }
        return groups;
    }

    // Every entry read, then what the figures need of the whole table:
    // each speaker's and place's lines, each speaker's names (most frequent
    // first shown) and colour.
    function ready(index) {
        var t = tableOf(index);
        if (t.derived !== null) return t;
        for (var i = 0; i < index.count; i++) {
            if (DayIndex.isUnread(index, i)) DayIndex.readEntry(index, i);
            // Read before this table was made (after `forget`): read again.
            else if (t.speaker[i] === 0 && DayIndex.isShown(index, i)) note(index, i, DayIndex.entry(index, i));
        }
        var speaker_count = t.speakers.keys.length;
        var names = [];
        var colours = [];
        for (var s = 0; s < speaker_count; s++) {
            names.push(new Map());
            colours.push(new Map());
        }
        for (i = 0; i < t.count; i++) {
            if (!counted(t, i)) continue;
            var n = names[t.speaker[i] - 1];
            n.set(t.name[i], (n.get(t.name[i]) || 0) + 1);
            var c = colours[t.speaker[i] - 1];
            c.set(t.colour[i], (c.get(t.colour[i]) || 0) + 1);
        }
        t.derived = {
            speakerLines: groupBy(t, t.speaker, speaker_count, 1),
            placeLines: groupBy(t, t.place, t.places.keys.length, 0),
            speakerName: names.map(mostFrequent),
            speakerColour: colours.map(mostFrequent),
            speakerNames: names.map(function (m) { return Array.from(m.keys()); }),
            placeInfo: placeInfo(index, t),
        };
        return t;
    }

    // Works out what the figures need of the whole table in a task of its
    // own, soon: call it once every entry has been read (the search's index
    // reads them all), so that the first view opened does not wait for it.
    // The whole archive's overview is worked out then too (it is kept with
    // its selection), so that the figures' code has run once as well.
    function prepareSoon(index) {
        setTimeout(function () {
            overview(index, selection(index, null, null, ''));
            span(index);
        }, 0);
    }

    // Drops what the module keeps (for measuring what it costs); the next
    // figures read the entries again.
    function forget() {
        table = null;
        chosen = null;
    }

    // ---- Names ------------------------------------------------------------

    // Ids in order: as numbers where both are decimal, else as texts.
    function compareKeys(a, b) {
        a = a === null ? '' : a;
        b = b === null ? '' : b;
        var numeric = /^\d+$/;
        if (numeric.test(a) && numeric.test(b) && a.length !== b.length) return a.length - b.length;
        return a < b ? -1 : a > b ? 1 : 0;
    }

    function plain(markup) {
        return ChatRecord.visibleText(markup).split(ChatRecord.BREAK).join(' ');
    }

    // "a_deck" -> "A deck", "boat_deck" -> "Boat deck".
    function deckText(deck) {
        if (typeof deck !== 'string' || deck === '') return '';
        var words = deck.split('_').join(' ');
        return words.charAt(0).toUpperCase() + words.slice(1);
    }

    function areaText(area) {
        if (typeof area !== 'string' || area === '') return '';
        return Object.prototype.hasOwnProperty.call(AREAS, area) ? AREAS[area] : area.charAt(0).toUpperCase() + area.slice(1);
    }

    // What each place of the table is called: its label as the chat shows
    // it (plain text), its kind (place, cabin, lifeboat; "unknown" for an id
    // with no location record), its deck and area, and, where several
    // location records carry the same label, a qualifier that tells them
    // apart: the deck (or the area where there is no deck), and the id where
    // that is shared too.
    function placeInfo(index, t) {
        var records = new Map();
        var by_label = new Map();
        (Array.isArray(index.locations) ? index.locations : []).forEach(function (record) {
            if (record === null || typeof record !== 'object') return;
            var key = ChatRecord.idKey(record.id);
            if (key === null || records.has(key)) return;
            var label = plain(index.labels.get(key) || '');
            var kind = record.parent_location === 'lifeboat' ? 'lifeboat'
                : (typeof record.name === 'string' && record.name.indexOf('CABIN_') === 0 ? 'cabin' : 'place');
            var info = { key: key, label: label, kind: kind, deck: deckText(record.deck), area: areaText(record.parent_location), qualifier: '' };
            records.set(key, info);
            if (!by_label.has(label)) by_label.set(label, []);
            by_label.get(label).push(info);
        });
        by_label.forEach(function (group) {
            if (group.length < 2) return;
            var where = group.map(function (info) { return info.deck || info.area; });
            group.forEach(function (info, k) {
                var shared = where.filter(function (w) { return w === where[k]; }).length > 1;
                info.qualifier = [where[k], shared || where[k] === '' ? 'id ' + info.key : ''].filter(Boolean).join(', ');
            });
        });
        return t.places.keys.map(function (key) {
            var known = records.get(key);
            if (known) return known;
            return { key: key, label: '', kind: 'unknown', deck: '', area: '', qualifier: 'id ' + key };
        });
    }

    // A speaker: { number, key, name (plain text of the name most of their
    // lines carry), colour, names (every name they carry, plain text) }.
    function speakerOf(t, number) {
        var d = t.derived;
        return {
            number: number,
            key: t.speakers.keys[number],
            name: plain(t.names.keys[d.speakerName[number]] || ''),
            colour: t.colours.keys[d.speakerColour[number]] || '',
            names: d.speakerNames[number].map(function (n) { return plain(t.names.keys[n]); }),
        };
    }

    // A place: { number, key, label, qualifier, kind, deck, area, name
    // (label with qualifier, as lists show it) }.
    function placeOf(t, number) {
        var info = t.derived.placeInfo[number];
        var label = info.label !== '' ? info.label : 'Unnamed place';
        return {
            number: number, key: info.key, label: label, qualifier: info.qualifier, kind: info.kind,
            deck: info.deck, area: info.area, name: info.qualifier ? label + ' (' + info.qualifier + ')' : label,
        };
    }

    // ---- Selections -------------------------------------------------------

    // The lines the chat would show, across the ten days, under the place
    // and speaker filters (DayIndex filters, null when off) and the query:
    // { records (file order), mask (1 per selected record), narrowed }.
    function selection(index, location, player, query) {
        var t = ready(index);
        var search = ChatSearch.foldQuery(query || '') === '' ? null : ChatSearch.narrowing(index, query, location, player);
        var key = (location ? 'l' + location.key : '') + '|' + (player ? 'p' + player.key : '') + '|' +
            (search ? ChatSearch.foldQuery(query) : '');
        if (chosen !== null && chosen.table === t && chosen.key === key) return chosen;
        var mask = new Uint8Array(t.count);
        var records = new Int32Array(t.count);
        var n = 0;
        for (var i = 0; i < t.count; i++) {
            if (!counted(t, i)) continue;
            if (!DayIndex.passes(index, i, location, player)) continue;
            if (search !== null && !search.matches(i)) continue;
            mask[i] = 1;
            records[n++] = i;
        }
        chosen = {
            table: t, key: key, mask: mask, records: records.subarray(0, n),
            narrowed: location !== null || player !== null || search !== null,
        };
        return chosen;
    }

    // Numbers with a count above 0, most first, equals by key.
    function ranked(counts, keys) {
        var list = [];
        for (var k = 0; k < counts.length; k++) if (counts[k] > 0) list.push({ number: k, count: counts[k] });
        list.sort(function (a, b) { return b.count - a.count || compareKeys(keys[a.number], keys[b.number]); });
        return list;
    }

    function dayHourCounts(t, records) {
        var per_day = new Int32Array(DAY_COUNT);
        var per_hour = new Int32Array(HOURS);
        var cells = new Int32Array(DAY_COUNT * HOURS);
        for (var k = 0; k < records.length; k++) {
            var i = records[k];
            var d = t.day[i] - FIRST_DAY;
            per_day[d]++;
            per_hour[t.hour[i]]++;
            cells[d * HOURS + t.hour[i]]++;
        }
        return { perDay: per_day, perHour: per_hour, cells: cells };
    }

    // The figures of a selection (kept with it): { total, cells (lines per
    // day and hour, day-major: cells[(day - 12) * 24 + hour]), perDay,
    // speakers and places ([{ number, count }], most lines first),
    // firstLines (the first selected line of each cell, -1 for none) }.
    function overview(index, chosen_selection) {
        if (chosen_selection.overview) return chosen_selection.overview;
        var t = ready(index);
        var records = chosen_selection.records;
        var counts = dayHourCounts(t, records);
        var speaker_counts = new Int32Array(t.speakers.keys.length);
        var place_counts = new Int32Array(t.places.keys.length);
        for (var k = 0; k < records.length; k++) {
            speaker_counts[t.speaker[records[k]] - 1]++;
            place_counts[t.place[records[k]]]++;
        }
        chosen_selection.overview = {
            total: records.length, cells: counts.cells, perDay: counts.perDay,
            speakers: ranked(speaker_counts, t.speakers.keys),
            places: ranked(place_counts, t.places.keys),
            firstLines: firstLines(t, records),
        };
        return chosen_selection.overview;
    }

    // The first selected line of every heatmap cell (-1 for none).
    function firstLines(t, records) {
        var first = new Int32Array(DAY_COUNT * HOURS).fill(-1);
        for (var k = records.length - 1; k >= 0; k--) {
            var i = records[k];
            first[(t.day[i] - FIRST_DAY) * HOURS + t.hour[i]] = i;
        }
        return first;
    }

    // The position of the first value not below `value` in sorted values.
    function firstAtLeast(values, value) {
        var low = 0;
        var high = values.length;
        while (low < high) {
            var mid = (low + high) >> 1;
            if (values[mid] < value) low = mid + 1;
            else high = mid;
        }
        return low;
    }

    // The selected lines among a group's lines (file order).
    function selectedOf(group, mask) {
        var out = new Int32Array(group.length);
        var n = 0;
        for (var k = 0; k < group.length; k++) if (mask[group[k]] === 1) out[n++] = group[k];
        return out.subarray(0, n);
    }

    // A speaker's figures in a selection, or null for a key no line carries:
    // { speaker, total, records (their selected lines), names and colours
    // ([{ value (name text or colour), count }], most first, equals in the
    // order met), perDay, first and last (record indices, -1 for none),
    // places ([{ number, count }]), actions, speech }.
    function speaker(index, chosen_selection, key) {
        var t = ready(index);
        var number = t.speakers.numbers.get(key);
        if (number === undefined) return null;
        var records = selectedOf(t.derived.speakerLines[number], chosen_selection.mask);
        var names = new Map();
        var colours = new Map();
        var place_counts = new Int32Array(t.places.keys.length);
        var actions = 0;
        for (var k = 0; k < records.length; k++) {
            var i = records[k];
            names.set(t.name[i], (names.get(t.name[i]) || 0) + 1);
            colours.set(t.colour[i], (colours.get(t.colour[i]) || 0) + 1);
            place_counts[t.place[i]]++;
            actions += t.action[i];
        }
        var byCount = function (map, keyOf) {
            var list = [];
            map.forEach(function (count, n) { list.push({ value: keyOf(n), count: count }); });
            return list.sort(function (a, b) { return b.count - a.count; });
        };
        return {
            speaker: speakerOf(t, number),
            total: records.length,
            records: records,
            names: byCount(names, function (n) { return plain(t.names.keys[n]); }),
            colours: byCount(colours, function (n) { return t.colours.keys[n]; }),
            perDay: dayHourCounts(t, records).perDay,
            first: records.length > 0 ? records[0] : -1,
            last: records.length > 0 ? records[records.length - 1] : -1,
            places: ranked(place_counts, t.places.keys),
            actions: actions,
            speech: records.length - actions,
        };
    }

    // The company a speaker kept in a selection ([{ number, count }], most
    // first, equals by key): for every other speaker, how many of their
    // lines fall within 10 minutes of one of this speaker's selected lines
    // in the same place, whatever the selection. Empty for an unknown key.
    function company(index, chosen_selection, key) {
        var t = ready(index);
        var number = t.speakers.numbers.get(key);
        if (number === undefined) return [];
        var records = selectedOf(t.derived.speakerLines[number], chosen_selection.mask);
        var times = new Map(); // place number -> their selected lines' times there
        for (var k = 0; k < records.length; k++) {
            var i = records[k];
            if (!times.has(t.place[i])) times.set(t.place[i], []);
            times.get(t.place[i]).push(t.second[i]);
        }
        var counts = new Int32Array(t.speakers.keys.length);
        times.forEach(function (mine, place) {
            mine = Float64Array.from(mine).sort();
            var lines = t.derived.placeLines[place];
            for (var k = 0; k < lines.length; k++) {
                var line = lines[k];
                if (t.speaker[line] - 1 === number) continue;
                var at = t.second[line];
                var j = firstAtLeast(mine, at - NEAR_S);
                if (j < mine.length && mine[j] <= at + NEAR_S) counts[t.speaker[line] - 1]++;
            }
        });
        return ranked(counts, t.speakers.keys);
    }

    // A place's figures in a selection, or null for a key no line carries:
    // { place, total, records, perDay, perHour, speakers ([{ number, count
    // }]), scenes }. A scene is a run of the place's lines (all it shows,
    // whatever the selection) with no gap over 10 minutes; those that hold a
    // selected line are kept: { first, last (record indices), day, start,
    // end (clock texts), lines, selected (its lines in the selection),
    // speakers ([{ number, count }] over all its lines) }.
    function place(index, chosen_selection, key) {
        var t = ready(index);
        var number = t.places.numbers.get(key);
        if (number === undefined) return null;
        var lines = t.derived.placeLines[number];
        var mask = chosen_selection.mask;
        var records = selectedOf(lines, mask);
        var counts = dayHourCounts(t, records);
        var speaker_counts = new Int32Array(t.speakers.keys.length);
        for (var k = 0; k < records.length; k++) speaker_counts[t.speaker[records[k]] - 1]++;
        var scenes = [];
        var start = 0;
        for (var end = 1; end <= lines.length; end++) {
            if (end < lines.length && t.second[lines[end]] - t.second[lines[end - 1]] <= SCENE_GAP_S) continue;
            var scene = sceneOf(t, lines, start, end, mask);
            if (scene.selected > 0) scenes.push(scene);
            start = end;
        }
        return {
            place: placeOf(t, number), total: records.length, records: records,
            perDay: counts.perDay, perHour: counts.perHour,
            speakers: ranked(speaker_counts, t.speakers.keys), scenes: scenes,
        };
    }

    function sceneOf(t, lines, start, end, mask) {
        var who = new Map();
        var selected = 0;
        for (var k = start; k < end; k++) {
            var s = t.speaker[lines[k]] - 1;
            who.set(s, (who.get(s) || 0) + 1);
            selected += mask[lines[k]];
        }
        var speakers = [];
        who.forEach(function (count, s) { speakers.push({ number: s, count: count }); });
        speakers.sort(function (a, b) { return b.count - a.count || compareKeys(t.speakers.keys[a.number], t.speakers.keys[b.number]); });
        var first = lines[start];
        var last = lines[end - 1];
        return {
            first: first, last: last, day: t.day[first],
            start: ChatRecord.clockOfTime(t.second[first]), end: ChatRecord.clockOfTime(t.second[last]),
            lines: end - start, selected: selected, speakers: speakers,
        };
    }

    // The times (seconds after the start) of the first and the last line
    // of the archive, whatever the selection; null when there is none.
    function span(index) {
        var t = ready(index);
        if (t.derived.span !== undefined) return t.derived.span;
        var first = -1;
        var last = -1;
        for (var i = 0; i < t.count; i++) {
            if (!counted(t, i)) continue;
            if (first < 0 || t.second[i] < t.second[first]) first = i;
            if (last < 0 || t.second[i] > t.second[last]) last = i;
        }
        t.derived.span = first < 0 ? null : { first: t.second[first], last: t.second[last] };
        return t.derived.span;
    }

    // The first of some records (file order) on a day, or -1.
    function firstOnDay(records, day) {
        for (var k = 0; k < records.length; k++) if (table.day[records[k]] === day) return records[k];
        return -1;
    }

    // ---- Lookups for the views --------------------------------------------

    function speakerByNumber(index, number) {
        return speakerOf(ready(index), number);
    }

    function placeByNumber(index, number) {
        return placeOf(ready(index), number);
    }

    // The place key of a place number, and the other way round.
    function placeNumber(index, key) {
        var number = ready(index).places.numbers.get(key);
        return number === undefined ? -1 : number;
    }

    function speakerNumber(index, key) {
        var number = ready(index).speakers.numbers.get(key);
        return number === undefined ? -1 : number;
    }

    // What a record shows, for a line quoted in a view: { day, clock,
    // place (number), markup (the chat line's markup) }.
    function line(index, i) {
        var t = ready(index);
        var entry = DayIndex.entry(index, i);
        if (entry === null) return null;
        return {
            record: i, day: t.day[i], clock: ChatRecord.clockOfTime(t.second[i]), place: t.place[i],
            markup: ChatRecord.lineMarkup(entry, index.history[i].time, index.labels).markup,
        };
    }

    return {
        FIRST_DAY: FIRST_DAY,
        DAY_COUNT: DAY_COUNT,
        HOURS: HOURS,
        prepareSoon: prepareSoon,
        forget: forget,
        selection: selection,
        overview: overview,
        speaker: speaker,
        company: company,
        place: place,
        span: span,
        firstOnDay: firstOnDay,
        speakerByNumber: speakerByNumber,
        placeByNumber: placeByNumber,
        speakerNumber: speakerNumber,
        placeNumber: placeNumber,
        line: line,
        compareKeys: compareKeys,
    };
}());
