// Where the reader left off: the view (day, filters, search) and the line at
// the top of the chat, kept in the reader's storage as the reader moves. At
// the next start, or after a reload, the page starts as it always does (day
// 12, no filter) and, when the kept place is another one, a small note
// offers to continue there ("Continue at 15 Nov., 20:15, Bridge"). The note
// does nothing until chosen; choosing it shows that view and scrolls its
// line to the top. The place kept is replaced only once the reader has moved
// (chosen a view or scrolled), so that starting and leaving again keeps it.
var PlaceMemory = (function () {
    'use strict';

    var STORED = 'place';
    var SAVE_PAUSE_MS = 400;   // after a move, the place is kept this much later
    var LINE_WAIT_MS = 50;     // how often a restore looks whether its line is in
    var LINE_WAIT_MAX_MS = 20000;
    var QUERY_MAX = 500;
    var LABEL_MAX = 200;

    var chat = null;     // { scroller, content, busy(), known(kind, id) }
    var note = null;     // the note's element
    var offered = null;  // the place the note offers
    var moved = false;
    var timer = 0;

    function idText(value) {
        return typeof value === 'string' && /^(0|[1-9][0-9]{0,8})$/.test(value) ? value : null;
    }

    // A kept place, or null when any part of it is unreadable or out of
    // range (a day outside 12 to 21, a filter value that no option has).
    function check(value) {
        if (value === null || typeof value !== 'object') return null;
        var place = {
            day: ReaderStore.wholeIn(value.day, 12, 21),
            location: idText(value.location),
            player: idText(value.player),
            query: ReaderStore.textUpTo(value.query, QUERY_MAX),
            top: null,
        };
        if (place.day === null || place.location === null || place.player === null || place.query === null) return null;
        if (!chat.known('location', place.location) || !chat.known('player', place.player)) return null;
        if (value.top !== null && value.top !== undefined) {
            var top = value.top;
            if (typeof top !== 'object') return null;
            place.top = {
                index: ReaderStore.wholeIn(top.index, 0, 100000),
                clock: typeof top.clock === 'string' && /^\d\d:\d\d$/.test(top.clock) ? top.clock : null,
                place: ReaderStore.textUpTo(top.place, LABEL_MAX),
            };
            if (place.top.index === null || place.top.clock === null || place.top.place === null) return null;
        }
        return place;
    }

    // The line at the top of the chat's visible part: { index, clock
    // ("20:15"), place (its location label) }, or null when the chat is empty.
    function topLine() {
        var lines = chat.content.children;
        if (lines.length === 0) return null;
        var top = chat.scroller.getBoundingClientRect().top;
        var low = 0;
        var high = lines.length - 1;
        while (low < high) {
            var middle = (low + high) >> 1;
            if (lines[middle].getBoundingClientRect().bottom > top + 1) high = middle;
            else low = middle + 1;
        }
        var read = /^\((.*), (\d\d:\d\d):\d\d\) /.exec(lines[low].textContent);
        if (read === null) return null;
        return { index: low, clock: read[2], place: read[1].slice(0, LABEL_MAX) };
    }

    function here() {
        var state = ViewState.current();
        return { day: state.day, location: state.location, player: state.player, query: state.query, top: topLine() };
    }

    function isStart(place) {
        return place.day === 12 && place.location === '0' && place.player === '0' && place.query === '' &&
            (place.top === null || place.top.index === 0);
    }

    function save() {
        clearTimeout(timer);
        timer = 0;
        if (!moved || chat.busy()) {
            // A view still filling is kept once it is in (its top line may not be yet).
            if (moved) timer = setTimeout(save, SAVE_PAUSE_MS);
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
        if (had_focus) chat.scroller.focus();
    }

    // Shows a place: its view, then its line at the top once it is in.
    function restore(place) {
        hideNote();
        ViewState.change({ day: place.day, location: place.location, player: place.player, query: place.query });
        chat.scroller.focus();
        if (place.top === null || place.top.index === 0) return;
        var index = place.top.index;
        var started = Date.now();
        (function scrollWhenIn() {
            var lines = chat.content.children;
            if (lines.length <= index) {
                if (chat.busy() && Date.now() - started < LINE_WAIT_MAX_MS) setTimeout(scrollWhenIn, LINE_WAIT_MS);
                return;
            }
            chat.scroller.scrollTop += lines[index].getBoundingClientRect().top - chat.scroller.getBoundingClientRect().top;
            onMove();
        }());
    }

    // `from`: { scroller, content (the chat's line holder), busy() (the
    // chat still filling), known(kind 'location' | 'player', id) },
    // `element` the note's place.
    function wire(from, element) {
        chat = from;
        note = element;
        var kept = ReaderStore.read(STORED, check);
        if (kept !== null && !isStart(kept)) showNote(kept);
        ViewState.subscribe(function (state, previous, named) {
            if (named.day || named.location || named.player || named.query) onMove();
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
