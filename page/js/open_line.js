// Opening a line in its place: its day shown whole (the filters off, the
// search marking its matches without narrowing), the line in the middle of
// the chat and marked as the current line; or "its scene", the same day
// narrowed to the line's place, which may be a cabin or a lifeboat (places
// the location filter has no option for).
//
// View state keys: `line`, the opened line's record id ('' for none), which
// any other choice of day, filter or query closes; `scene`, the place id of
// the scene shown ('0' for none), which a choice of place replaces.
//
//   OpenLine.open('23417')                  in context
//   OpenLine.open('23417', { scene: true }) its scene
var OpenLine = (function () {
    'use strict';

    ViewState.define('scene', '0', function (value) {
        var key = ChatRecord.idKey(value);
        return key === null || key === '' ? '0' : key;
    }, ['location']);
    ViewState.define('line', '', function (value) {
        var key = ChatRecord.idKey(value);
        return key === null ? '' : key;
    }, ['day', 'location', 'player', 'query']);

    var dayIndex = null;   // function () -> the day index of the tables, or null before they are in
    var narrowed = null;   // function () -> whether the chat on show is narrowed
    var ids = null;        // { history, map: record id -> record index }

    // The record index of a record id, or -1.
    function recordIndex(index, id) {
        if (index === null) return -1;
        if (ids === null || ids.history !== index.history) {
            var map = new Map();
            for (var i = 0; i < index.count; i++) {
                var key = ChatRecord.idKey(index.history[i].id);
                if (key !== null && !map.has(key)) map.set(key, i);
            }
            ids = { history: index.history, map: map };
        }
        var found = ids.map.get(String(id).replace(/^#/, ''));
        return found === undefined ? -1 : found;
    }

    // The record index of the opened line (state.line), or -1.
    function openedIndex(state) {
        if (!state.line) return -1;
        return recordIndex(dayIndex(), state.line);
    }

    // Opens record index i (options.scene: its scene; options.clearQuery:
    // the search field emptied as well); false when it shows no line. The
    // chat gets the keyboard focus unless options.focus is false.
    function openIndex(i, options) {
        var index = dayIndex();
        if (index === null || i < 0 || i >= index.count) return false;
        var entry = DayIndex.entry(index, i);
        if (entry === null) return false;
        var patch = {
            day: ChatRecord.dayOfTime(index.history[i].time), location: '0', player: '0',
            scene: options && options.scene ? ChatRecord.idKey(entry.locationId) : '0',
            line: ChatRecord.idKey(index.history[i].id),
        };
        if (ViewState.has('results')) patch.results = false;
        if (options && options.clearQuery) patch.query = '';
        ViewState.change(patch);
        if (!options || options.focus !== false) ChatCursor.focus();
        return true;
    }

    // Opens the first line of a day at or after a clock (seconds since
    // midnight); false when the day has none.
    function openAt(day, seconds, options) {
        var index = dayIndex();
        if (index === null) return false;
        var records = DayIndex.recordsOf(index, Number(day));
        for (var k = 0; k < records.length; k++) {
            var i = records[k];
            if (ChatRecord.secondsOfDay(index.history[i].time) >= seconds && DayIndex.entry(index, i) !== null) {
                return openIndex(i, options);
            }
        }
        return false;
    }

    // Opens the line of a record id ("23417" or "#23417"); false when there
    // is no such line.
    function open(id, options) {
        return openIndex(recordIndex(dayIndex(), id), options);
    }

    // The label of a place id, as the lines show it (markup), with what
    // kind of place it is when the filter has no option for it.
    function placeLabel(key) {
        var index = dayIndex();
        if (index === null) return '';
        var label = index.labels.get(key);
        if (label === undefined) return '';
        var record = (index.locations || []).find(function (place) { return ChatRecord.idEquals(place && place.id, key); });
        if (record && typeof record.id === 'number' && record.parent_location !== 'lifeboat') label += ' (cabin)';
        return label;
    }

    // The strip's chips of the scene and the opened line.
    function chips(state) {
        var list = [];
        if (state.scene !== '0') {
            list.push({
                text: 'Scene: ' + ChatRecord.visibleText(placeLabel(state.scene)),
                title: 'The chat shows the lines of this place only',
                remove: function () { ViewState.change({ scene: '0' }); },
            });
        }
        if (state.line) {
            list.push({
                text: 'Line #' + state.line + ' in its day',
                title: 'The whole day around this line; the search marks its matches',
                remove: function () { ViewState.change({ line: '' }); },
            });
        }
        return list;
    }

    // Wires the module: `index()` gives the day index (null before the
    // tables are in), `isNarrowed()` whether the chat on show is narrowed by
    // a filter or the search. Adds the chat's first two line tools and the
    // chips of the scene and the opened line.
    function wire(index, isNarrowed) {
        dayIndex = index;
        narrowed = isNarrowed;
        ViewChips.add(chips);
        ChatCursor.addTool({
            text: 'context', title: 'Open this line in its day (Enter)',
            shows: function () { return narrowed(); },
            run: function (record) { openIndex(record); },
        });
        ChatCursor.addTool({
            text: 'scene', title: 'Its scene: this day in this line\'s place (Shift+Enter)',
            shows: function () { return true; },
            run: function (record) { openIndex(record, { scene: true }); },
        });
    }

    return { wire: wire, open: open, openIndex: openIndex, openAt: openAt, openedIndex: openedIndex, recordIndex: recordIndex, placeLabel: placeLabel };
}());
