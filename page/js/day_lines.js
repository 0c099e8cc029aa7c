// The chat lines of one day under the place and speaker filters (and a
// search, when one narrows them), handed out a few at a time in file order.
var DayLines = (function () {
    'use strict';

    // How many records one take may walk for each line it is asked for, so
    // that a narrow filter cannot hold the page thread for a whole day in
    // one call.
    var WALK_PER_LINE = 8;

    // take(count) gives { markups, plain, done }: at most count line markups,
    // `plain` when all of them hold no markup in their texts but entities and
    // "<br>". `location` and `player` are DayIndex filters; `search`, when
    // not null, keeps only the records it matches and marks their lines
    // ({ matches(record index), mark(markup) }).
    function source(index, day, location, player, search) {
        var indices = DayIndex.recordsOf(index, day);
        var position = 0;
        return function take(count) {
            var markups = [];
            var plain = true;
            var walk_end = Math.min(indices.length, position + count * WALK_PER_LINE);
            while (markups.length < count && position < walk_end) {
                var i = indices[position++];
                // The search's index knows every entry: no need to parse those it leaves out.
                if (search && !search.matches(i)) continue;
                var entry = DayIndex.isUnread(index, i) ? DayIndex.readEntry(index, i) : undefined;
                if (!DayIndex.isShown(index, i)) continue;
                if (!DayIndex.passes(index, i, location, player)) continue;
                if (entry === undefined) entry = ChatRecord.parseEntry(index.history[i]);
                var line = ChatRecord.lineMarkup(entry, index.history[i].time, index.labels);
                markups.push(search ? search.mark(line.markup) : line.markup);
                if (!line.plain) plain = false;
            }
            return { markups: markups, plain: plain, done: position >= indices.length };
        };
    }

    return { source: source };
}());
