// The hits of all ten days in one list, in place of the chat while the
// reader asks for it (view state key `results`) and a query narrows: under
// a heading per day with its count, each hit with the line before and after
// it in the same place that day, dimmed (a line shows once: hits next to
// each other share their context). The list follows the filters. It is
// drawn by a renderer of its own, as the chat is: the first screen at once,
// the rest in slices.
//
// Keys in the list: Up and Down move through the hits, Home and End (with
// Ctrl too) to the first and last, PgUp and PgDn by a screen; Enter opens
// the focused hit in its day, Shift+Enter its scene; Esc goes back to the chat. Ctrl+Enter (in
// the search field, or wherever the focus is not in a field) and the
// "All days" button beside the search field switch between the two.
var ResultsList = (function () {
    'use strict';

    ViewState.define('results', false, function (value) { return value === true || value === 'true'; }, ['day', 'line']);

    var area = null;      // the chat area, which the list stands in for
    var anchor = null;    // the search field's cell, where the toggle stands
    var field = null;     // the search field
    var box = null;       // the list's element (made when first shown)
    var bar = null;       // its SimpleBar
    var view = null;      // its renderer
    var toggle = null;    // the "All days" button
    var note = null;      // the list's note when nothing matches
    var tools = null;     // the tools beside the focused or hovered hit
    var drawn_key = null; // what the list holds: query and filters
    var drawn_search = null; // and the narrowing it was drawn for
    var kept = null;      // where the list stood when it was last hidden: { key, scroll }
    var pending = null;   // a place to restore once the list is drawn again
    var pending_focus = false; // and whether the list takes the focus then
    var focused = -1;     // the focused hit's position among the lines
    var hovered = -1;     // the hovered hit's position
    var dayIndex = null;  // function () -> the day index, or null

    var HIT = 'result_line result_hit';
    var CONTEXT = 'result_line result_context';
    var HEADING = 'result_day';

    function shown() {
        return box !== null && !box.hidden;
    }

    function make() {
        box = document.createElement('div');
        box.id = 'results_list';
        box.setAttribute('role', 'region');
        box.setAttribute('aria-label', 'The hits of all ten days');
        box.hidden = true;
        area.parentNode.insertBefore(box, area.nextSibling);
        bar = new SimpleBar(box);
        view = ChatRenderer.create(bar, ChatSkip.create('#results_list .simplebar-content > .result_line', { wrapped: true }), busyChanged,
            { lineClass: 'result_line', long: true });
        var scroller = view.scroller();
        scroller.addEventListener('mousemove', onPointer);
        box.addEventListener('mouseleave', function () {
            hovered = -1;
            placeTools();
        });
        view.onShift(placeTools);
    }

    function busyChanged() {
        if (box === null) return;
        if (view.filling()) box.setAttribute('aria-busy', 'true');
        else box.removeAttribute('aria-busy');
    }

    // ---- What the list holds ------------------------------------------

    // The markup of record i's line, marked or not, without the empty line
    // the chat leaves after each line.
    function lineOf(index, i, mark) {
        var entry = DayIndex.entry(index, i);
        if (entry === null) return null;
        var line = ChatRecord.lineMarkup(entry, index.history[i].time, index.labels);
        var markup = mark ? mark(line.markup) : line.markup;
        return { markup: markup.replace(/<br>$/, ''), plain: line.plain };
    }

    // take(count) over the hits that pass the filters, day by day: a
    // heading before each day's first, each hit after the line before it in
    // its place (unless shown already) and before the line after it (unless
    // that is a hit itself).
    function source(index, search) {
        var records = search.records;
        var neighbours = ChatSearch.placeNeighbours(index);
        var position = 0;
        var day = 0;
        var emitted = new Set();
        var queue = [];   // lines made but not handed out yet
        var last = -1;    // the last record put in the list

        function isHit(r) {
            return r >= 0 && search.matches(r) && search.passes(r);
        }

        function push(r, kind, first) {
            var line = lineOf(index, r, kind === HIT ? search.mark : null);
            if (line === null) return;
            queue.push({ markup: line.markup, plain: line.plain, record: r, day: day, kind: first ? kind + ' result_first' : kind });
            emitted.add(r);
            last = r;
        }

        function nextHit() {
            while (position < records.length) {
                var r = records[position++];
                if (!search.passes(r)) continue;
                var hit_day = search.day(r);
                if (hit_day !== day) {
                    day = hit_day;
                    emitted.clear();
                    last = -1;
                    var count = search.counts.by_day[day] || 0;
                    queue.push({
                        markup: '<span class="result_day_name">' + day + ' of Nov.</span> ' +
                            ChatCounts.format(count) + (count === 1 ? ' line' : ' lines'),
                        plain: true, record: -1, day: day, kind: HEADING,
                    });
                }
                var before = neighbours.before[r];
                var joined = before >= 0 && before === last;
                if (before >= 0 && !emitted.has(before) && !isHit(before)) {
                    push(before, CONTEXT, true);
                    joined = true;
                }
                if (!emitted.has(r)) push(r, HIT, !joined);
                var after = neighbours.after[r];
                if (after >= 0 && !emitted.has(after) && !isHit(after)) push(after, CONTEXT, false);
                return true;
            }
            return false;
        }

        return function take(count) {
            while (queue.length < count && nextHit()) { /* more hits */ }
            var part = queue.splice(0, count);
            return {
                markups: part.map(function (item) { return item.markup; }),
                classes: part.map(function (item) { return item.kind; }),
                records: part.map(function (item) { return item.record; }),
                days: part.map(function (item) { return item.day; }),
                plain: part.every(function (item) { return item.plain; }),
                done: queue.length === 0 && position >= records.length,
            };
        };
    }

    // Shows the list for a narrowing (ChatSearch.narrowing under the
    // filters) and the query and filters it stands for (`key`; `filtered`:
    // a filter is on), or hides it (search null, or the reader has not
    // asked for it).
    function follow(search, key, filtered) {
        var wanted = ViewState.current().results && search !== null;
        updateToggle(search !== null);
        if (!wanted) {
            hide();
            return;
        }
        if (box === null) make();
        var index = dayIndex();
        if (box.hidden) {
            box.hidden = false;
            area.hidden = true;
        }
        var focus = pending_focus;
        pending_focus = false;
        if (focus) view.scroller().focus({ preventScroll: true });
        if (key === drawn_key) {
            // The same list: where it stood.
            var place = pending !== null ? pending : (kept !== null && kept.key === key ? kept.scroll : null);
            pending = null;
            if (place !== null) view.scroller().scrollTop = place;
            return;
        }
        drawn_key = key;
        drawn_search = search;
        focused = -1;
        hovered = -1;
        view.show(source(index, search));
        placeTools();
        if (pending !== null) {
            var scroll = pending;
            pending = null;
            view.whenFilled(function () { view.scroller().scrollTop = scroll; });
        }
        showNote(search.counts.total === 0 ? 'No line of the ten days matches "' + shortQuery() + '"' +
            (filtered ? ' with these filters.' : '.') : '');
    }

    function shortQuery() {
        var query = ViewState.current().query.replace(/\s+/g, ' ').trim();
        return query.length > 60 ? query.slice(0, 59) + '\u2026' : query;
    }

    function showNote(text) {
        if (text === '') {
            if (note !== null) note.hidden = true;
            return;
        }
        if (note === null) {
            note = document.createElement('div');
            note.className = 'chat_note';
            note.setAttribute('role', 'status');
            box.appendChild(note);
        }
        note.textContent = text;
        note.hidden = false;
    }

    function hide() {
        if (!shown()) return;
        kept = { key: drawn_key, scroll: view.scroller().scrollTop };
        box.hidden = true;
        area.hidden = false;
    }

    // ---- The toggle ---------------------------------------------------

    function updateToggle(available) {
        if (toggle === null) {
            if (!available || anchor === null) return;
            toggle = document.createElement('button');
            toggle.type = 'button';
            toggle.id = 'results_toggle';
            toggle.textContent = 'All days';
            toggle.title = 'The hits of all ten days in one list (Ctrl+Enter)';
            toggle.addEventListener('click', switchList);
            anchor.appendChild(toggle);
        }
        var on = ViewState.current().results && available;
        toggle.hidden = !available;
        toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
        if (field !== null) field.classList.toggle('with_toggle', available);
    }

    // Between the list and the chat; the focus goes to what shows.
    function switchList() {
        if (SearchField.pending()) SearchField.apply();
        var on = !ViewState.current().results;
        ViewState.change({ results: on });
        if (on && shown()) view.scroller().focus({ preventScroll: true });
    }

    // ---- The focused hit, keys and tools --------------------------------

    // The position of the first hit from `from` on, going `step` (1 or -1)
    // through the lines; -1 when there is none.
    function nextHit(from, step) {
        var count = view.lineCount();
        for (var p = from; p >= 0 && p < count; p += step) {
            if (view.lineAt(p).classList.contains('result_hit')) return p;
        }
        return -1;
    }

    // The position of the first line whose top stands at or below a height
    // of the list's content.
    function lineFrom(height) {
        var scroller = view.scroller();
        var low = 0;
        var high = view.lineCount() - 1;
        while (low < high) {
            var mid = (low + high) >> 1;
            if (ChatRenderer.offsetIn(scroller, view.lineAt(mid)) < height - 0.5) low = mid + 1;
            else high = mid;
        }
        return low;
    }

    function focusHit(position) {
        if (position < 0) return;
        var previous = view.lineAt(focused);
        if (previous !== null) {
            previous.classList.remove('focused_hit');
            previous.removeAttribute('aria-current');
        }
        focused = position;
        var line = view.lineAt(position);
        line.classList.add('focused_hit');
        line.setAttribute('aria-current', 'true');
        if (reveal(position)) keepInView(position);
        placeTools();
    }

    // Scrolls the list so that the hit at `position` (with the line or
    // heading above it) is in view; whether it had to.
    function reveal(position) {
        var line = view.lineAt(position);
        if (line === null) return false;
        var scroller = view.scroller();
        var top = ChatRenderer.offsetIn(scroller, line);
        var bottom = top + line.getBoundingClientRect().height;
        // The day's heading too, when the hit is the first of its day.
        var above = view.lineAt(position - 1);
        if (above !== null && (above.classList.contains(HEADING) || above.classList.contains('result_context'))) {
            top = ChatRenderer.offsetIn(scroller, above);
        }
        var from = scroller.scrollTop;
        if (top < scroller.scrollTop) scroller.scrollTop = top;
        else if (bottom > scroller.scrollTop + scroller.clientHeight) scroller.scrollTop = bottom - scroller.clientHeight;
        return Math.abs(scroller.scrollTop - from) >= 1;
    }

    // Lines out of sight stand at a guessed height until the engine draws
    // them (ChatSkip), a frame or two after they come into view: a far jump
    // lands by the guesses, and the lines then drawn around the hit move it
    // (and those drawn next, as the list follows it). While the hit stays
    // focused, it is brought back into view at every frame, its tools beside
    // it, until it has stood still in the list for a few frames (a second at
    // most).
    function keepInView(position) {
        var frames = 60;
        var still = 0;
        var at = null; // where the hit stood in the list at the last look
        function look() {
            if (focused !== position || !shown()) return;
            var moved = reveal(position);
            var top = ChatRenderer.offsetIn(view.scroller(), view.lineAt(position));
            still = moved || top !== at ? 0 : still + 1;
            at = top;
            placeTools();
            if (still < 5 && --frames > 0) requestAnimationFrame(look);
        }
        requestAnimationFrame(look);
    }

    function move(step) {
        var target;
        if (focused < 0 || view.lineAt(focused) === null) target = nextHit(lineFrom(view.scroller().scrollTop), 1);
        else if (step === Infinity) target = nextHit(view.lineCount() - 1, -1);
        else if (step === -Infinity) target = nextHit(0, 1);
        else target = nextHit(focused + step, step);
        focusHit(target);
    }

    function page(step) {
        var scroller = view.scroller();
        scroller.scrollTop += step * scroller.clientHeight;
        focusHit(nextHit(lineFrom(scroller.scrollTop), 1));
    }

    function open(position, scene) {
        var record = view.recordAt(position);
        if (record < 0) return;
        OpenLine.openIndex(record, { scene: scene });
    }

    function onKey(event, context) {
        var in_list = shown() && box.contains(context.focus) && (tools === null || !tools.contains(context.focus));
        if (event.key === 'Enter' && event.ctrlKey && !event.altKey && !event.metaKey &&
            (context.focus === field || !context.typing) && (toggle !== null && !toggle.hidden)) {
            event.preventDefault();
            switchList();
            return true;
        }
        var key = event.key;
        // Ctrl+Home and Ctrl+End as in the chat: the first and the last hit.
        var ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
        if (!in_list || (!PageKeys.plain(event) && !(ctrl && (key === 'Home' || key === 'End')))) return false;
        if (key === 'ArrowDown') move(1);
        else if (key === 'ArrowUp') move(-1);
        else if (key === 'Home') move(-Infinity);
        else if (key === 'End') {
            move(Infinity);
            view.whenFilled(function () { if (shown()) move(Infinity); });
        } else if (key === 'PageDown') page(1);
        else if (key === 'PageUp') page(-1);
        else if (key === 'Enter') {
            if (focused < 0) return false;
            event.preventDefault();
            open(focused, event.shiftKey);
            return true;
        } else return false;
        event.preventDefault();
        return true;
    }

    // Esc, outside a text field, goes from the list back to the chat.
    function onEscape(event, context) {
        if (event.key !== 'Escape' || !PageKeys.plain(event) || !shown() || context.typing) return false;
        event.preventDefault();
        ViewState.change({ results: false });
        if (field !== null) field.focus();
        return true;
    }

    function onPointer(event) {
        if (tools !== null && tools.contains(event.target)) return;
        var position = view.positionOf(event.target);
        var line = view.lineAt(position);
        var hit = line !== null && line.classList.contains('result_hit') ? position : -1;
        if (hit === hovered) return;
        hovered = hit;
        placeTools();
    }

    // The tools stand beside the hovered hit, else the focused one.
    function placeTools() {
        if (view === null) return;
        var position = hovered >= 0 ? hovered : focused;
        var line = view.lineAt(position);
        if (line === null || !line.classList.contains('result_hit')) {
            if (tools !== null) tools.hidden = true;
            return;
        }
        if (tools === null) {
            tools = document.createElement('div');
            tools.className = 'line_tools';
            tools.addEventListener('mousedown', function (event) { event.preventDefault(); });
            [['context', 'Open this line in its day (Enter)', false], ['scene', 'Its scene (Shift+Enter)', true]].forEach(function (made) {
                var button = document.createElement('button');
                button.type = 'button';
                button.textContent = made[0];
                button.title = made[1];
                button.addEventListener('click', function () { open(Number(tools.dataset.position), made[2]); });
                tools.appendChild(button);
            });
        }
        if (tools.parentNode !== view.scroller()) view.scroller().appendChild(tools);
        tools.dataset.position = String(position);
        tools.style.top = ChatRenderer.offsetIn(view.scroller(), line) + 'px';
        tools.hidden = false;
    }

    // ---- Back and Forward -------------------------------------------------

    // The list's place: its scroll position and whether it had the focus.
    function save() {
        return shown() ? { scroll: view.scroller().scrollTop, focus: box.contains(document.activeElement) } : null;
    }

    function restore(place) {
        pending = place === null ? null : place.scroll;
        pending_focus = place !== null && place.focus;
    }

    // Wires the list: `element` is the chat area it stands in for, `cell`
    // the search field's cell (the toggle stands there), `index()` gives the
    // day index.
    function wire(element, cell, index) {
        area = element;
        anchor = cell;
        field = document.getElementById('search');
        dayIndex = index;
        PageKeys.add(8, onEscape);
        PageKeys.add(25, onKey);
        ViewHistory.register('results', { save: save, restore: restore });
    }

    // ---- Printing and saving ------------------------------------------

    // Every item of the list on show, in order, as print and the saved
    // files read it: { kind: 'day' | 'hit' | 'context', day, markup }; an
    // empty list while it is hidden.
    function items() {
        if (!shown() || drawn_search === null) return [];
        var index = dayIndex();
        if (index === null) return [];
        var all = source(index, drawn_search)(Infinity);
        return all.markups.map(function (markup, i) {
            var classes = all.classes[i].split(' ');
            var kind = classes.indexOf(HEADING) >= 0 ? 'day' : (classes.indexOf('result_hit') >= 0 ? 'hit' : 'context');
            return { kind: kind, day: all.days[i], markup: markup };
        });
    }

    // The hits the list holds (under the filters), or null while hidden.
    function count() {
        return shown() && drawn_search !== null ? drawn_search.counts.total : null;
    }

    // Puts in every line still to come (before printing).
    function finish() {
        if (shown()) view.finish();
    }

    return {
        wire: wire,
        follow: follow,
        shown: shown,
        items: items,
        count: count,
        finish: finish,
        renderer: function () { return view; },
    };
}());
