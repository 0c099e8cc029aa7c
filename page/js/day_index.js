// What the history table yields, worked out once per table: the records of
// every day (from their times alone), and, as each entry gets parsed, whether
// it is rejected and the place and speaker ids the filters compare. Entries
// are parsed lazily: those of the lines being drawn first, the rest by a
// background scan whose end makes the rejected entries known.
//
// The module keeps the index of the last table it was asked about
// (`current`); everything else takes the index as an argument.
var DayIndex = (function () {
    'use strict';

    var UNREAD = 0;
    var OK = 1;
    var REJECTED = 2;
    var SCAN_SLICE_MS = 8; // the scan's share of the page thread per task
    var SCAN_WAIT_MS = 50; // how often a held scan looks whether it may go on

    var last = null;       // the index of the last table asked about
    var readers = [];      // reader(index, i, entry), told of every entry as it is first read
    var scan_timer = 0;

    function build(history, locations, translation) {
        var count = 0;
        while (history[count] != null) count++;
        var days = new Map();
        for (var i = 0; i < count; i++) {
            var record_day = ChatRecord.dayOfTime(history[i].time);
            if (Number.isNaN(record_day)) continue;
            var indices = days.get(record_day);
            if (indices === undefined) days.set(record_day, indices = []);
            indices.push(i);
        }
        return {
            history: history, locations: locations, translation: translation,
            labels: ChatRecord.locationLabels(locations, translation),
            count: count, days: days, status: new Uint8Array(count),
            location: new Array(count), player: new Array(count),
            scanned: 0, rejected: null, waiting: [], holds: [],
        };
    }

    // The index of a history table, built on the first call for that table;
    // the labels follow the location and translation tables given.
    function current(history, locations, translation) {
        if (last === null || last.history !== history) {
            last = build(history, locations, translation);
        } else if (last.locations !== locations || last.translation !== translation) {
            last.locations = locations;
            last.translation = translation;
            last.labels = ChatRecord.locationLabels(locations, translation);
        }
        return last;
    }

    // Parses record i's entry into the index; the entry, or null if rejected.
    function readEntry(index, i) {
        var entry = ChatRecord.parseEntry(index.history[i]);
        if (entry === null) {
            index.status[i] = REJECTED;
            return null;
        }
        index.status[i] = OK;
        index.location[i] = ChatRecord.idKey(entry.locationId);
        index.player[i] = ChatRecord.idKey(entry.id);
        for (var r = 0; r < readers.length; r++) readers[r](index, i, entry);
        return entry;
    }

    // For a module that keeps more of each entry than the index does, so
    // that no entry is parsed again for it: reader(index, i, entry) is
    // called once for every entry that is read (not for rejected ones), as
    // it is first read.
    function onEntryRead(reader) {
        readers.push(reader);
    }

    // Record i's entry: read into the index the first time, parsed again
    // after that (entries are not kept); null if rejected.
    function entry(index, i) {
        var status = index.status[i];
        if (status === UNREAD) return readEntry(index, i);
        if (status === REJECTED) return null;
        return ChatRecord.parseEntry(index.history[i]);
    }

    function isUnread(index, i) {
        return index.status[i] === UNREAD;
    }

    function isShown(index, i) {
        return index.status[i] === OK;
    }

    // The record indices of one day of month, in file order.
    function recordsOf(index, day) {
        return index.days.get(day) || [];
    }

    // A filter on place or speaker: null when it is off, otherwise the id
    // key it keeps (a key of null keeps nothing).
    function filter(on, value) {
        return on ? { key: ChatRecord.idKey(value) } : null;
    }

    // Whether read record i passes a place filter and a speaker filter.
    function passes(index, i, location, player) {
        if (location !== null && (location.key === null || index.location[i] !== location.key)) return false;
        if (player !== null && (player.key === null || index.player[i] !== player.key)) return false;
        return true;
    }

    // How many lines a day has and how many of them pass the filters
    // ({ shown, of_day }), from its entries, reading those not read yet:
    // the count of the chosen day is known with its first screen, long
    // before the background scan has read the whole table.
    function countOf(index, day, location, player) {
        var indices = recordsOf(index, day);
        var of_day = 0;
        var shown = 0;
        for (var k = 0; k < indices.length; k++) {
            var i = indices[k];
            if (index.status[i] === UNREAD) readEntry(index, i);
            if (index.status[i] !== OK) continue;
            of_day++;
            if (passes(index, i, location, player)) shown++;
        }
        return { shown: shown, of_day: of_day };
    }

    // Calls done(rejected texts) once every entry has been read: at once when
    // the scan has finished, else when it does (the scan starts now).
    function whenScanned(index, done) {
        if (index.rejected !== null) {
            done(index.rejected);
            return;
        }
        index.waiting.push(done);
        if (scan_timer === 0) scan_timer = setTimeout(scan, 0);
    }

    // How many calls wait for the scan.
    function waiting(index) {
        return index === null ? 0 : index.waiting.length;
    }

    // Someone reading every entry of the index (the search's index build)
    // holds the scan while `reading()` says so, so that entries are not
    // parsed twice.
    function holdScanWhile(index, reading) {
        index.holds.push(reading);
    }

    function held(index) {
        index.holds = index.holds.filter(function (reading) { return reading(); });
        return index.holds.length > 0;
    }

    function scan() {
        scan_timer = 0;
        var index = last;
        if (index === null) return;
        if (held(index)) {
            scan_timer = setTimeout(scan, SCAN_WAIT_MS);
            return;
        }
        var start = performance.now();
        while (index.scanned < index.count) {
            if (index.status[index.scanned] === UNREAD) readEntry(index, index.scanned);
            index.scanned++;
            if ((index.scanned & 63) === 0 && performance.now() - start > SCAN_SLICE_MS) break;
        }
        if (index.scanned < index.count) {
            scan_timer = setTimeout(scan, 0);
            return;
        }
        var rejected = [];
        for (var i = 0; i < index.count; i++) {
            if (index.status[i] === REJECTED) rejected.push(index.history[i].message);
        }
        index.rejected = rejected;
        while (index.waiting.length > 0) index.waiting.shift()(rejected);
    }

    return {
        current: current,
        readEntry: readEntry,
        onEntryRead: onEntryRead,
        entry: entry,
        isUnread: isUnread,
        isShown: isShown,
        recordsOf: recordsOf,
        filter: filter,
        passes: passes,
        countOf: countOf,
        whenScanned: whenScanned,
        waiting: waiting,
        holdScanWhile: holdScanWhile,
    };
}());
