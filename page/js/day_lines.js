// The chat lines of one day under the place and speaker filters (and a
// search, when one narrows them), handed out a few at a time in file order,
// from the day's first line or around one of its lines.
var DayLines = (function () {
    'use strict';

    // How many records one take may walk for each line it is asked for, so
    // that a narrow filter cannot hold the page thread for a whole day in
    // one call.
    var WALK_PER_LINE = 8;

    // Record i's line, or null when it does not show under the filters and
    // the search.
    function lineOf(index, i, location, player, search) {
        // The search's index knows every entry: no need to parse those it leaves out.
        if (search && !search.matches(i)) return null;
        var entry = DayIndex.isUnread(index, i) ? DayIndex.readEntry(index, i) : undefined;
        if (!DayIndex.isShown(index, i)) return null;
        if (!DayIndex.passes(index, i, location, player)) return null;
        if (entry === undefined) entry = ChatRecord.parseEntry(index.history[i]);
        var line = ChatRecord.lineMarkup(entry, index.history[i].time, index.labels);
        if (search) line.markup = search.mark(line.markup);
        return line;
    }

    // A take over the day's record positions from `from`, forwards (step 1)
    // or backwards (step -1); a backward take hands its lines in the order
    // they stand.
    function walker(index, indices, from, step, location, player, search) {
        var position = from;
        return function take(count) {
            var markups = [];
            var records = [];
            var plain = true;
            var walked = 0;
            var walk_limit = count * WALK_PER_LINE;
            while (markups.length < count && walked < walk_limit && position >= 0 && position < indices.length) {
                var i = indices[position];
                position += step;
                walked++;
                var line = lineOf(index, i, location, player, search);
                if (line === null) continue;
                markups.push(line.markup);
                records.push(i);
                if (!line.plain) plain = false;
            }
            if (step < 0) {
                markups.reverse();
                records.reverse();
            }
            return { markups: markups, plain: plain, done: position < 0 || position >= indices.length, records: records };
        };
    }

    // take(count) gives { markups, plain, done, records }: at most count line
    // markups, `plain` when all of them hold no markup in their texts but
    // entities and "<br>", and the record index of each. `location` and
    // `player` are DayIndex filters; `search`, when not null, keeps only the
    // records it matches and marks their lines ({ matches(record index),
    // mark(markup) }).
    function source(index, day, location, player, search) {
        return walker(index, DayIndex.recordsOf(index, day), 0, 1, location, player, search);
    }

    // The same lines around record `record` (a record index): { after,
    // before }, two takes; `after` starts at the record, or at the first
    // record of the day after it, `before` hands out the lines before that,
    // nearest first.
    function around(index, day, record, location, player, search) {
        var indices = DayIndex.recordsOf(index, day);
        var low = 0;
        var high = indices.length;
        while (low < high) {
            var mid = (low + high) >> 1;
            if (indices[mid] < record) low = mid + 1;
            else high = mid;
        }
        return {
            after: walker(index, indices, low, 1, location, player, search),
            before: walker(index, indices, low - 1, -1, location, player, search),
        };
    }

    return { source: source, around: around };
}());
