// Where the reader left off: the view (day, filters, search, a scene or a
// line opened in its day) and the line at the top of the chat, kept in the
// reader's storage as the reader moves. At the next start, or after a
// reload, the page starts as it always does (day 12, no filter) and, when
// the kept place is another one, a small note offers to continue there
// ("Continue at 15 Nov., 20:15, Bridge"). The note does nothing until
// chosen; choosing it shows that view with that line at the top of the
// chat. The note waits for the tables: a place whose line is no line of its
// day is none, and the note names the line's own clock and place. The place
// kept is replaced only once the reader has moved (chosen a view or
// scrolled), so that starting and leaving again keeps it.
var PlaceMemory = (function () {
    'use strict';

    var STORED = 'place';
    var SAVE_PAUSE_MS = 400;    // after a move, the place is kept this much later
    var TABLES_WAIT_MS = 100;   // how often a restore chosen early looks for the tables
    var QUERY_MAX = 500;
    var LABEL_MAX = 200;

    var PLACE_KEYS = ['day', 'location', 'player', 'query', 'scene', 'line', 'top'];
    var TOP_KEYS = ['id', 'offset', 'clock', 'place'];

    var chat = null;     // { index() (the day index, or null before the tables are in), scroller, busy(), known(kind, id) }
    var note = null;     // the note's element
    var offered = null;  // the place the note offers
    var moved = false;
    var timer = 0;

    function idText(value) {
        return typeof value === 'string' && /^(0|[1-9][0-9]{0,8})$/.test(value) ? value : null;
    }

    // Whether `value` is an object of no other members than `keys`.
    function onlyKeys(value, keys) {
        return value !== null && typeof value === 'object' && !Array.isArray(value) &&
            Object.keys(value).every(function (key) { return keys.indexOf(key) >= 0; });
    }

    // A kept place, or null when any part of it is unreadable, foreign (a
    // member the page does not write) or out of range (a day outside 12 to
    // 21, a filter value that no option has).
    function check(value) {
        if (!onlyKeys(value, PLACE_KEYS)) return null;
        var place = {
            day: ReaderStore.wholeIn(value.day, 12, 21),
            location: idText(value.location),
            player: idText(value.player),
            query: ReaderStore.textUpTo(value.query, QUERY_MAX),
            scene: value.scene === undefined ? '0' : idText(value.scene),
            line: value.line === undefined || value.line === '' ? '' : idText(value.line),
            top: null,
        };
        for (var key in place) if (place[key] === null && key !== 'top') return null;
        if (!chat.known('location', place.location) || !chat.known('player', place.player)) return null;
        if (value.top !== null && value.top !== undefined) {
            var top = value.top;
            if (!onlyKeys(top, TOP_KEYS)) return null;
            place.top = {
                id: idText(top.id),
                offset: ReaderStore.wholeIn(top.offset, -1000000, 0),
                clock: typeof top.clock === 'string' && /^\d\d:\d\d$/.test(top.clock) ? top.clock : null,
                place: ReaderStore.textUpTo(top.place, LABEL_MAX),
            };
            for (var part in place.top) if (place.top[part] === null) return null;
        }
        return place;
    }

    // The view and the line at the top of the chat as they are now.
    function here() {
        var state = ViewState.current();
        var place = {
            day: state.day, location: state.location, player: state.player, query: state.query,
            scene: state.scene || '0', line: state.line || '', top: null,
        };
        var index = chat.index();
        var anchor = ChatCursor.topAnchor();
        if (index !== null && anchor !== null) {
            var record = index.history[anchor.record];
            var entry = DayIndex.entry(index, anchor.record);
            var label = entry === null ? undefined : index.labels.get(ChatRecord.idKey(entry.locationId));
            place.top = {
                id: ChatRecord.idKey(record.id),
                offset: Math.min(0, Math.round(anchor.top)),
                clock: ChatRecord.clockOfTime(record.time).slice(0, 5),
                place: ChatRecord.visibleText(label || '').slice(0, LABEL_MAX),
            };
        }
        return place;
    }

    function isStart(place) {
        return place.day === 12 && place.location === '0' && place.player === '0' && place.query === '' &&
            place.scene === '0' && place.line === '' && (place.top === null || place.top.offset === 0);
    }

    function save() {
        clearTimeout(timer);
        timer = 0;
        if (!moved) return;
        // A view still filling is kept once it is in (its top line may not be yet).
        if (chat.busy()) {
            timer = setTimeout(save, SAVE_PAUSE_MS);
            return;
        }
        ReaderStore.write(STORED, here());
    }

    function onMove() {
        moved = true;
        clearTimeout(timer);
        timer = setTimeout(save, SAVE_PAUSE_MS);
    }

    // "Continue at 15 Nov., 20:15, Bridge"
    function noteText(place) {
        var text = 'Continue at ' + ViewTitle.dayText(place.day);
        if (place.top !== null) text += ', ' + place.top.clock + (place.top.place !== '' ? ', ' + place.top.place : '');
        return text;
    }

    function showNote(place) {
        offered = place;
        note.textContent = '';
        var go = document.createElement('button');
        go.type = 'button';
        go.id = 'continue_button';
        go.textContent = noteText(place);
        go.addEventListener('click', function () { restore(offered); });
        var dismiss = document.createElement('button');
        dismiss.type = 'button';
        dismiss.id = 'continue_dismiss';
        dismiss.textContent = '\u00d7';
        dismiss.title = 'Dismiss';
        dismiss.setAttribute('aria-label', 'Dismiss');
        dismiss.addEventListener('click', hideNote);
        note.append(go, dismiss);
        note.hidden = false;
    }

    function hideNote() {
        var had_focus = note.contains(document.activeElement);
        note.hidden = true;
        note.textContent = '';
        offered = null;
        if (had_focus) ChatCursor.focus();
    }

    // The place as the tables have it: its top line's clock and place read
    // from the line itself; null when the top names no line of its day.
    function located(place, index) {
        if (place.top === null) return place;
        var record = OpenLine.recordIndex(index, place.top.id);
        if (record < 0 || ChatRecord.dayOfTime(index.history[record].time) !== place.day) return null;
        var entry = DayIndex.entry(index, record);
        if (entry === null) return null;
        var label = index.labels.get(ChatRecord.idKey(entry.locationId));
        var top = {
            id: place.top.id,
            offset: place.top.offset,
            clock: ChatRecord.clockOfTime(index.history[record].time).slice(0, 5),
            place: ChatRecord.visibleText(label || '').slice(0, LABEL_MAX),
        };
        return Object.assign({}, place, { top: top });
    }

    // Offers the kept place once the tables are in and its line is found.
    function offerOnceIn(place) {
        var index = chat.index();
        if (index === null) {
            setTimeout(function () { offerOnceIn(place); }, TABLES_WAIT_MS);
            return;
        }
        var found = located(place, index);
        if (found !== null) showNote(found);
    }

    // Shows a place: its view, with its line at the top of the chat (once
    // the tables are in).
    function restore(place) {
        hideNote();
        var index = chat.index();
        if (index === null) {
            setTimeout(function () { restore(place); }, TABLES_WAIT_MS);
            return;
        }
        if (place.top !== null) {
            var record = OpenLine.recordIndex(index, place.top.id);
            if (record >= 0 && ChatRecord.dayOfTime(index.history[record].time) === place.day) {
                ChatCursor.keepNext({ record: record, top: place.top.offset, current: -1 });
            }
        }
        var patch = { day: place.day, location: place.location, player: place.player, query: place.query };
        if (ViewState.has('scene')) patch.scene = place.scene;
        if (ViewState.has('line')) patch.line = place.line;
        ViewState.change(patch);
        ChatCursor.focus();
    }

    // `from`: { index() (the day index, null before the tables are in),
    // scroller (the chat's), busy() (the chat still filling), known(kind
    // 'location' | 'player', id) }; `element` the note's place.
    function wire(from, element) {
        chat = from;
        note = element;
        var kept = ReaderStore.read(STORED, check);
        if (kept !== null && !isStart(kept)) offerOnceIn(kept);
        ViewState.subscribe(function (state, previous, named) {
            if (named.day || named.location || named.player || named.query || named.scene || named.line) onMove();
        });
        chat.scroller.addEventListener('scroll', onMove, { passive: true });
        window.addEventListener('pagehide', function () {
            if (moved && !chat.busy()) ReaderStore.write(STORED, here());
        });
    }

    function offeredPlace() {
        return offered;
    }

    return { wire: wire, offered: offeredPlace, restore: restore, noteText: noteText };
}());
