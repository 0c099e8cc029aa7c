// Draws lines into a scroll region (a SimpleBar instance): the first screen
// of lines at once, the rest, once that screen has been painted, in short
// slices that run as tasks of their own, so that a click or a filter change
// waits at most for the end of one slice. A new call stops the fill in
// progress: only the lines of the last call end up in the region, once each,
// in order.
//
// The lines of the previous call are taken out at once, in one step, unless
// they are the many lines of a long list (option `long`: at least
// `tuning.staleDeferLines`) and no lines are skipped out of sight
// (ChatSkip), or that call was still being filled on an engine where taking
// lines out is dear (more than `tuning.staleDeferUs` a line, timed on
// removals of STALE_BATCH lines or more). Then the previous lines stay, out
// of sight below the new ones, while the new first screen goes in above
// them and is painted (if the new lines do not reach below the region's
// visible bottom, the previous ones go at once after all: they would show);
// then the next slice takes them all out in one step (or, while the focus
// is in a new line, slices take them out from the end), before the new
// lines go on. A slice may take FILL_SLICE_MS plus FILL_MS_PER_LINE for
// each line already shown, since part of its cost is the engine's own and
// grows with them. The figures behind these choices: bench/README.md, "How
// the chat is filled".
//
// A fill may also start around one line (`showAround`): the first screen
// holds the lines just before and after it, scrolled so that the line stands
// where it is asked to (in the middle, or at a given height), and the slices
// then add lines below and above. Lines put in above would push what the
// reader sees down (WebKitGTK has no scroll anchoring, and Chromium's is
// switched off meanwhile so that both engines behave alike): after each such
// slice the region is scrolled back by what was added, so that the line the
// reader looks at stays where it was on screen.
//
// The renderer knows which record each line shows when the lines' source
// says so (`records`), for the views that point at a line.
var ChatRenderer = (function () {
    'use strict';

    var FIRST_SCREEN_LINES = 30;  // more than the 300px chat area can show
    var FILL_FIRST_SLICE = 100;   // lines in the first slice, before any is timed
    var FILL_MIN_SLICE = 20;
    var FILL_MAX_SLICE = 2000;
    var LONG_MAX_SLICE = 8000;    // for a long list (option `long`)
    var SHOWN_SHARE = 16;         // a slice adds at least 1/16 of the lines shown
    var FLOOR_SLICE_MS = 400;     // but, with no line skipped, only as many as fit in this time
    var FILL_SLICE_MS = 25;
    var FILL_SKIPPING_SLICE_MS = 16; // when lines out of sight are skipped (ChatSkip)
    var FILL_MS_PER_LINE = 0.013;
    var FILL_FALLBACK_MS = 250;   // the first slice comes this late at most, frames or not
    var AROUND_BEFORE_LINES = 15; // lines above the line a fill starts around, in its first screen
    var STALE_BATCH = 300;        // stale lines taken out between two looks at the clock; fewer are not timed

    // Settings a test may change: how many lines a call leaves for later
    // slices, and the cost of taking out a line (us) above which an
    // interrupted fill leaves its lines for them whatever their number.
    var tuning = { staleDeferLines: 2000, staleDeferUs: 8 };

    // What taking out a line costs on this engine, in us (a running average
    // over every timed removal), 0 before any.
    var stale_us = 0;

    // Runs a function as a task of its own, soon: a message to ourselves is
    // neither clamped like nested timers nor tied to frames.
    var runSoon = (function () {
        if (typeof MessageChannel !== 'function') return function (work) { setTimeout(work, 0); };
        var channel = new MessageChannel();
        var queue = [];
        channel.port1.onmessage = function () {
            var work = queue.shift();
            if (work) work();
        };
        return function (work) {
            queue.push(work);
            channel.port2.postMessage(0);
        };
    }());

    // A running average that follows changes of load within a few slices.
    function smoothed(average, value) {
        return average === 0 ? value : average * 0.5 + value * 0.5;
    }

    // The elements a markup makes, read as the content of `content`.
    function fragmentOf(content, markup) {
        var range = document.createRange();
        range.selectNodeContents(content);
        return range.createContextualFragment(markup);
    }

    // A renderer for one scroll region. `bar` is its SimpleBar instance;
    // `skip` a ChatSkip of its lines, or null; `onBusyChange` is called
    // whenever a fill starts or ends. `options.lineClass` is the class of the
    // line wrappers (default "chat_message").
    function create(bar, skip, onBusyChange, options) {
        var line_class = options && options.lineClass ? options.lineClass : 'chat_message';
        // Where the engine's share of a slice grows with the lines in (laying
        // out and painting what is shown; in Chromium, looking at every line
        // skipped out of sight, once a frame, as well), a slice sized by its
        // time alone shrinks to the least while each costs more than the
        // last, and the fill goes as the square of the lines. So a slice adds
        // at least a share of the lines shown, and a fill has a few dozen
        // slices however long it is. A list of tens of thousands of lines
        // (option `long`) may take bigger slices than a day's chat.
        var long_list = Boolean(options && options.long);
        var max_slice = long_list ? LONG_MAX_SLICE : FILL_MAX_SLICE;
        var fill = null;   // the fill in progress
        var lines = null;  // the lines of the last call: { content, head (records above the first, nearest first), tail, stale }
        var filled = [];   // callbacks waiting for the end of the fill in progress
        var shifted = [];  // listeners told when lines have gone in above the others

        // Shows the lines that take(count) hands out: { markups, plain, done,
        // records, classes }, each markup the inner markup of one line's
        // wrapper div; `plain` tells that every markup holds no markup in its
        // texts but entities and "<br>", so that several lines may be read in
        // one piece. `records` (optional) gives the record each line shows,
        // `classes` (optional) each wrapper's class in place of the usual one.
        function show(take) {
            begin(null).first(take, null, null);
        }

        // Shows the lines around one line: around.after(count) hands out that
        // line and those after it, around.before(count) those before it,
        // nearest first (each as `take` does, the markups of `before` in the
        // order they stand). The line stands in the middle of the region
        // (place { centre: true }) or with its top `top` px below the region's
        // visible top (place { top }), as far as the lines allow.
        function showAround(around, place) {
            begin(around).first(around.after, around.before, place || { centre: true });
        }

        // Stops the fill in progress and readies the next one.
        function begin(around) {
            var interrupted = fill !== null;
            stop();
            var content = bar.getContentElement();
            // Whatever the region holds now is stale: the new lines go in before it.
            var next = {
                take: null, before_take: null, content: content, before: content.firstChild, stale: content.childNodes.length,
                done: false, before_done: true, turn: 0, keep: null,
                slice: FILL_FIRST_SLICE, shown: 0, line_ms: 0, above_ms: 0, frame: 0, timer: 0,
            };
            // A long list's many lines stay for later, but not where the new
            // chat's lines out of sight are skipped: the rules would apply
            // to the previous lines too, and lines put in above them make the
            // engine look at every one of them again (23 s for a day of
            // 8,402 lines in Chromium).
            var many = long_list && next.stale >= tuning.staleDeferLines && !(skip && skip.willSkip());
            if (!many && (!interrupted || stale_us <= tuning.staleDeferUs)) {
                takeOutStale(next, next.stale);
            }
            lines = { content: content, head: [], tail: [], next: next };
            scrollHome();
            if (skip) {
                skip.reset(content);
                // Lines put in above others would move the positions its rules name.
                if (around) skip.hold();
            }
            anchoring(around !== null);
            return {
                first: function (take, before_take, place) {
                    next.take = take;
                    next.before_take = before_take;
                    next.before_done = before_take === null;
                    var part;
                    do {
                        part = take(FIRST_SCREEN_LINES - next.shown);
                        insertLines(next, part, false);
                    } while (!part.done && next.shown < FIRST_SCREEN_LINES);
                    next.done = part.done;
                    if (before_take !== null) {
                        var above = 0;
                        do {
                            part = before_take(AROUND_BEFORE_LINES - above);
                            above += part.markups.length;
                            insertLines(next, part, true);
                        } while (!part.done && above < AROUND_BEFORE_LINES);
                        next.before_done = part.done;
                        placeLine(next, lines.head.length, place);
                    }
                    if (next.stale > 0 && !reachesBottom(next)) {
                        // The previous lines would show below the new ones.
                        takeOutStale(next, next.stale);
                        if (before_take !== null) placeLine(next, lines.head.length, place);
                    }
                    if (!next.done || !next.before_done || next.stale > 0) {
                        fill = next;
                        // The first screen is painted, and what waited for that frame
                        // has run, before the fill goes on: it starts at the frame after.
                        var start = function () {
                            cancelAnimationFrame(next.frame);
                            clearTimeout(next.timer);
                            runSoon(function () { fillSlice(next); });
                        };
                        next.frame = requestAnimationFrame(function () { next.frame = requestAnimationFrame(start); });
                        next.timer = setTimeout(start, FILL_FALLBACK_MS);
                    } else {
                        ended();
                    }
                    onBusyChange();
                },
            };
        }

        // Scroll anchoring of the engine off while lines go in above: the
        // renderer keeps the lines still itself.
        function anchoring(off) {
            var scroller = bar.getScrollElement();
            var value = off ? 'none' : '';
            if (scroller.style.overflowAnchor !== value) scroller.style.overflowAnchor = value;
        }

        // Scrolls so that line `position` stands as `place` asks, and keeps
        // it there while lines go in above.
        function placeLine(current, position, place) {
            // With no line at or after the one asked for, the last line before it.
            var line = lineAt(Math.min(position, lineCount() - 1));
            if (!line) return;
            var scroller = bar.getScrollElement();
            var top = offsetIn(scroller, line);
            var height = line.getBoundingClientRect().height;
            var want;
            if (place.centre) want = height >= scroller.clientHeight ? top : top + height / 2 - scroller.clientHeight / 2;
            else want = top - (place.top || 0);
            scroller.scrollTop = Math.max(0, want);
            current.keep = { line: line, y: offsetIn(scroller, line) - scroller.scrollTop, scroll: scroller.scrollTop };
        }

        // Shows the given line markups, as `show` does.
        function showLines(markups, plain) {
            var position = 0;
            show(function (count) {
                var slice = markups.slice(position, position + count);
                position += slice.length;
                return { markups: slice, plain: plain === true, done: position >= markups.length };
            });
        }

        // Whether the new lines reach the region's visible bottom (or the
        // region is not on show), so that what stands below them is out of sight.
        function reachesBottom(current) {
            var last = current.shown > 0 ? current.content.children[current.shown - 1] : null;
            var area = bar.getScrollElement().getBoundingClientRect();
            if (area.height === 0) return true;
            return last !== null && last.getBoundingClientRect().bottom >= area.bottom;
        }

        // A new choice shows from its first line, wherever the previous one
        // was scrolled to (down or sideways).
        function scrollHome() {
            var scroller = bar.getScrollElement();
            if (scroller.scrollTop !== 0) scroller.scrollTop = 0;
            if (scroller.scrollLeft !== 0) scroller.scrollLeft = 0;
        }

        function stop() {
            filled = [];
            if (fill === null) return;
            cancelAnimationFrame(fill.frame);
            clearTimeout(fill.timer);
            fill = null;
        }

        function fillSlice(current) {
            if (fill !== current) return;
            if (current.stale > 0) {
                if (!takeOutAllStale(current)) {
                    var deadline = performance.now() + FILL_SLICE_MS;
                    do {
                        takeOutStale(current, STALE_BATCH);
                    } while (current.stale > 0 && performance.now() < deadline);
                }
                void current.content.offsetHeight; // layout now, inside the slice
            } else {
                // Around a line: below and above by turns.
                var above = !current.before_done && (current.done || current.turn++ % 2 === 1);
                addSlice(current, above);
            }
            if (current.done && current.before_done && current.stale === 0) {
                fill = null;
                anchoring(false);
                onBusyChange();
                ended();
            } else {
                runSoon(function () { fillSlice(current); });
            }
        }

        // A slice of lines below the others, or `above` them. A slice above
        // costs a layout of every line below it whatever its size, so its
        // size is set by what a line costs below (or, before any slice below
        // has been timed, by what the slices above cost).
        function addSlice(current, above) {
            if (current.line_ms === 0 && skip && current.before_take === null) skip.begin(current.content);
            var skipping = skip !== null && skip.active();
            var start = performance.now();
            var line_ms = current.line_ms > 0 ? current.line_ms : current.above_ms;
            if (line_ms > 0) {
                var budget = skipping ? FILL_SKIPPING_SLICE_MS : FILL_SLICE_MS + current.shown * FILL_MS_PER_LINE;
                current.slice = Math.round(Math.min(FILL_MAX_SLICE, Math.max(FILL_MIN_SLICE, budget / line_ms)));
            }
            if (!above) {
                var floor = Math.min(max_slice, Math.round(current.shown / SHOWN_SHARE));
                // Without skipping, no slice of the floor's holds the page
                // longer than FLOOR_SLICE_MS: keys wait for the slice.
                if (!skipping && line_ms > 0) floor = Math.min(floor, Math.round(FLOOR_SLICE_MS / line_ms));
                current.slice = Math.max(current.slice, floor);
            }
            var keep = above ? keepFrom(current) : null;
            var shown = current.shown;
            var take = above ? current.before_take : current.take;
            var part;
            do {
                part = take(current.slice - (current.shown - shown));
                insertLines(current, part, above);
            } while (!part.done && current.shown - shown < current.slice && part.markups.length > 0);
            if (above) current.before_done = part.done;
            else current.done = part.done;
            if (keep !== null) stayStill(current, keep);
            else void current.content.offsetHeight; // style and layout now, inside the slice
            if (above) for (var l = 0; l < shifted.length; l++) shifted[l]();
            var added = current.shown - shown;
            if (added > 0) {
                var spent = Math.max(performance.now() - start, 1);
                if (above) {
                    current.above_ms = smoothed(current.above_ms, spent / added);
                } else {
                    if (skip) skip.noteSlice(current.shown, added, spent);
                    current.line_ms = smoothed(current.line_ms, spent / added);
                }
            }
        }

        // The line to keep still while lines go in above: the one the fill
        // started around, or, once the reader has scrolled, the first line
        // in view, at the height where it stands now.
        function keepFrom(current) {
            var scroller = bar.getScrollElement();
            var keep = current.keep;
            if (keep === null || !keep.line.parentNode || Math.abs(scroller.scrollTop - keep.scroll) > 1) {
                var line = firstInView(current, scroller);
                if (line === null) return null;
                keep = current.keep = { line: line, y: offsetIn(scroller, line) - scroller.scrollTop, scroll: scroller.scrollTop };
            }
            return keep;
        }

        // Scrolls by what went in above, so that the kept line stands at its
        // height again: set from where it should stand, not added up, so
        // that rounding does not creep.
        function stayStill(current, keep) {
            var scroller = bar.getScrollElement();
            var moved = offsetIn(scroller, keep.line) - scroller.scrollTop - keep.y;
            if (moved !== 0) scroller.scrollTop += moved;
            keep.scroll = scroller.scrollTop;
        }

        // The first of the shown lines whose bottom lies below the region's
        // visible top (a binary search over their positions).
        function firstInView(current, scroller) {
            var children = current.content.children;
            var low = 0;
            var high = current.shown - 1;
            if (high < 0) return null;
            var top = scroller.scrollTop;
            while (low < high) {
                var mid = (low + high) >> 1;
                var line = children[mid];
                if (offsetIn(scroller, line) + line.getBoundingClientRect().height <= top) low = mid + 1;
                else high = mid;
            }
            return children[low];
        }

        // Puts one wrapper div per line markup after the lines shown so far
        // (before the stale ones), or, `above`, before every line. Lines of
        // plain texts are read as one piece of markup; otherwise each wrapper
        // reads its own line, off the document.
        function insertLines(current, part, above) {
            var markups = part.markups;
            if (markups.length === 0) return;
            if (skip && !above) skip.lines(markups, current.shown);
            noteRecords(current, part, above);
            current.shown += markups.length;
            var content = current.content;
            var before = above ? content.firstChild : current.before;
            var classes = part.classes;
            if (part.plain) {
                var markup;
                if (classes) {
                    markup = '';
                    for (var k = 0; k < markups.length; k++) markup += '<div class="' + classes[k] + '">' + markups[k] + '</div>';
                } else {
                    markup = '<div class="' + line_class + '">' + markups.join('</div><div class="' + line_class + '">') + '</div>';
                }
                if (before === null) content.insertAdjacentHTML('beforeend', markup);
                else content.insertBefore(fragmentOf(content, markup), before);
                return;
            }
            var fragment = document.createDocumentFragment();
            for (var i = 0; i < markups.length; i++) {
                var wrapper = document.createElement('div');
                wrapper.className = classes ? classes[i] : line_class;
                wrapper.innerHTML = markups[i];
                fragment.appendChild(wrapper);
            }
            content.insertBefore(fragment, before);
        }

        function noteRecords(current, part, above) {
            if (lines === null || lines.next !== current) return;
            var count = part.markups.length;
            var records = part.records;
            if (above) {
                // `before` hands its lines in the order they stand: the last is the nearest.
                for (var a = count - 1; a >= 0; a--) lines.head.push(records ? records[a] : -1);
            } else {
                for (var b = 0; b < count; b++) lines.tail.push(records ? records[b] : -1);
            }
        }

        // Calls done() once every line of the last call is in (at once when
        // they are); a new call drops the wait.
        function whenFilled(done) {
            if (fill === null) done();
            else filled.push(done);
        }

        function ended() {
            var waiting = filled;
            filled = [];
            for (var i = 0; i < waiting.length; i++) waiting[i]();
        }

        // listener() is called after lines have gone in above the others
        // (the lines shown stand lower in the region's content, though not on
        // screen).
        function onShift(listener) {
            shifted.push(listener);
        }

        // ---- The lines shown ----------------------------------------

        // How many lines of the last call are in.
        function lineCount() {
            return lines === null ? 0 : lines.head.length + lines.tail.length;
        }

        // The line element at a position (0 = the top line), or null.
        function lineAt(position) {
            if (lines === null || position < 0 || position >= lineCount()) return null;
            return lines.content.children[position] || null;
        }

        // The position of a line element (or of an element inside one), or -1.
        function positionOf(element) {
            if (lines === null) return -1;
            var content = lines.content;
            while (element && element.parentNode !== content) element = element.parentNode;
            if (!element) return -1;
            var position = 0;
            for (var node = element.previousElementSibling; node !== null; node = node.previousElementSibling) position++;
            return position < lineCount() ? position : -1;
        }

        // The record a position's line shows, or -1.
        function recordAt(position) {
            if (lines === null || position < 0) return -1;
            var head = lines.head;
            if (position < head.length) return head[head.length - 1 - position];
            position -= head.length;
            return position < lines.tail.length ? lines.tail[position] : -1;
        }

        // The position of the line that shows a record, or -1.
        function positionOfRecord(record) {
            if (lines === null || record < 0) return -1;
            var head = lines.head;
            var at = head.indexOf(record);
            if (at >= 0) return head.length - 1 - at;
            at = lines.tail.indexOf(record);
            return at >= 0 ? head.length + at : -1;
        }

        // Puts in every line still to come, below and above, and takes out
        // what is stale, at once (before printing, say); the lines on screen
        // stay where they are.
        function finish() {
            var current = fill;
            if (current === null) return;
            cancelAnimationFrame(current.frame);
            clearTimeout(current.timer);
            if (current.stale > 0) takeOutStale(current, current.stale);
            var part;
            while (!current.done) {
                part = current.take(FILL_MAX_SLICE);
                insertLines(current, part, false);
                current.done = part.done;
            }
            if (!current.before_done) {
                var keep = keepFrom(current);
                while (!current.before_done) {
                    part = current.before_take(FILL_MAX_SLICE);
                    insertLines(current, part, true);
                    current.before_done = part.done;
                }
                if (keep !== null) stayStill(current, keep);
                for (var l = 0; l < shifted.length; l++) shifted[l]();
            }
            fill = null;
            anchoring(false);
            onBusyChange();
            ended();
        }

        // Whether lines are still being put in or taken out.
        function filling() {
            return fill !== null;
        }

        return {
            show: show, showAround: showAround, showLines: showLines, stop: stop, finish: finish, filling: filling, whenFilled: whenFilled, onShift: onShift,
            lineCount: lineCount, lineAt: lineAt, positionOf: positionOf, recordAt: recordAt, positionOfRecord: positionOfRecord,
            scroller: function () { return bar.getScrollElement(); },
        };
    }

    // The distance in px from the top of a scroll region's content to the
    // top of an element inside it, whatever the scroll position.
    function offsetIn(scroller, element) {
        return element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
    }

    // Takes every stale line out in one step, the new lines (the first ones)
    // put back as they were: the region emptied at once costs the engine far
    // less than its lines taken out one by one (in WebKitGTK, some 40,000
    // lines of a long list: 2 s against 35 s in slices). Not while the focus
    // is in a new line, which moving it would lose. Whether it did.
    function takeOutAllStale(current) {
        var content = current.content;
        var focus = document.activeElement;
        if (current.shown > 0 && focus !== null && focus !== content && content.contains(focus)) return false;
        var start = performance.now();
        var removed = current.stale;
        var fresh = document.createDocumentFragment();
        for (var i = 0; i < current.shown && content.firstChild !== null; i++) fresh.appendChild(content.firstChild);
        content.textContent = '';
        content.appendChild(fresh);
        current.stale = 0;
        current.before = null;
        if (removed >= STALE_BATCH) stale_us = smoothed(stale_us, (performance.now() - start) * 1000 / removed);
        return true;
    }

    // Takes up to `count` stale lines out, from the end, and notes what that cost.
    function takeOutStale(current, count) {
        var content = current.content;
        var start = performance.now();
        var removed = Math.min(count, current.stale);
        if (removed === 0) return;
        if (removed === content.childNodes.length) {
            content.textContent = '';
        } else {
            for (var i = 0; i < removed; i++) content.removeChild(content.lastChild);
        }
        current.stale -= removed;
        if (current.stale === 0) current.before = null;
        // Timers may be coarse (1 ms): only a long enough run tells.
        if (removed >= STALE_BATCH) stale_us = smoothed(stale_us, (performance.now() - start) * 1000 / removed);
    }

    return { create: create, tuning: tuning, offsetIn: offsetIn };
}());
