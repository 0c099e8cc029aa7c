// Draws lines into a scroll region (a SimpleBar instance): the first screen
// of lines at once, the rest, once that screen has been painted, in short
// slices that run as tasks of their own, so that a click or a filter change
// waits at most for the end of one slice. A new call stops the fill in
// progress: only the lines of the last call end up in the region, once each,
// in order.
//
// The lines of the previous call are taken out at once, in one step, except
// while that call was still being filled on an engine where taking lines out
// is dear (more than `tuning.staleDeferUs` a line, timed on removals of
// STALE_BATCH lines or more). There the previous lines stay, out of sight
// below the new ones, while the new first screen goes in above them and is
// painted; then slices of their own take them out from the end, before the
// new lines go on. A slice may take FILL_SLICE_MS plus FILL_MS_PER_LINE for
// each line already shown, since part of its cost is the engine's own and
// grows with them. The figures behind these choices: bench/README.md, "How
// the chat is filled".
var ChatRenderer = (function () {
    'use strict';

    var FIRST_SCREEN_LINES = 30;  // more than the 300px chat area can show
    var FILL_FIRST_SLICE = 100;   // lines in the first slice, before any is timed
    var FILL_MIN_SLICE = 20;
    var FILL_MAX_SLICE = 2000;
    var FILL_SLICE_MS = 25;
    var FILL_SKIPPING_SLICE_MS = 16; // when lines out of sight are skipped (ChatSkip)
    var FILL_MS_PER_LINE = 0.013;
    var FILL_FALLBACK_MS = 250;   // the first slice comes this late at most, frames or not
    var STALE_BATCH = 300;        // stale lines taken out between two looks at the clock; fewer are not timed

    // Settings a test may change: the cost of taking out a line (us) above
    // which an interrupted fill leaves its lines for later slices.
    var tuning = { staleDeferUs: 8 };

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
    // whenever a fill starts or ends.
    function create(bar, skip, onBusyChange) {
        var fill = null; // the fill in progress

        // Shows the lines that take(count) hands out: { markups, plain, done },
        // each markup the inner markup of one line's wrapper div; `plain`
        // tells that every markup holds no markup in its texts but entities
        // and "<br>", so that several lines may be read in one piece.
        function show(take) {
            var interrupted = fill !== null;
            stop();
            var content = bar.getContentElement();
            // Whatever the region holds now is stale: the new lines go in before it.
            var next = {
                take: take, content: content, before: content.firstChild, stale: content.childNodes.length, done: false,
                slice: FILL_FIRST_SLICE, shown: 0, line_ms: 0, frame: 0, timer: 0,
            };
            if (!interrupted || stale_us <= tuning.staleDeferUs) takeOutStale(next, next.stale);
            scrollHome();
            if (skip) skip.reset(content);
            var part;
            do {
                part = take(FIRST_SCREEN_LINES - next.shown);
                insertLines(next, part.markups, part.plain);
            } while (!part.done && next.shown < FIRST_SCREEN_LINES);
            next.done = part.done;
            if (!next.done || next.stale > 0) {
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
            }
            onBusyChange();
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

        // A new choice shows from its first line, wherever the previous one
        // was scrolled to (down or sideways).
        function scrollHome() {
            var scroller = bar.getScrollElement();
            if (scroller.scrollTop !== 0) scroller.scrollTop = 0;
            if (scroller.scrollLeft !== 0) scroller.scrollLeft = 0;
        }

        function stop() {
            if (fill === null) return;
            cancelAnimationFrame(fill.frame);
            clearTimeout(fill.timer);
            fill = null;
        }

        function fillSlice(current) {
            if (fill !== current) return;
            if (current.stale > 0) {
                var deadline = performance.now() + FILL_SLICE_MS;
                do {
                    takeOutStale(current, STALE_BATCH);
                } while (current.stale > 0 && performance.now() < deadline);
                void current.content.offsetHeight; // layout now, inside the slice
            } else {
                addSlice(current);
            }
            if (current.done && current.stale === 0) {
                fill = null;
                onBusyChange();
            } else {
                runSoon(function () { fillSlice(current); });
            }
        }

        function addSlice(current) {
            if (current.line_ms === 0 && skip) skip.begin(current.content);
            var skipping = skip !== null && skip.active();
            var start = performance.now();
            if (current.line_ms > 0) {
                var budget = skipping ? FILL_SKIPPING_SLICE_MS : FILL_SLICE_MS + current.shown * FILL_MS_PER_LINE;
                current.slice = Math.round(Math.min(FILL_MAX_SLICE, Math.max(FILL_MIN_SLICE, budget / current.line_ms)));
            }
            var shown = current.shown;
            var part;
            do {
                part = current.take(current.slice - (current.shown - shown));
                insertLines(current, part.markups, part.plain);
            } while (!part.done && current.shown - shown < current.slice && part.markups.length > 0);
            current.done = part.done;
            void current.content.offsetHeight; // style and layout now, inside the slice
            var added = current.shown - shown;
            if (added > 0) {
                var line_ms = Math.max(performance.now() - start, 1) / added;
                if (skip) skip.noteSlice(current.shown, line_ms);
                current.line_ms = smoothed(current.line_ms, line_ms);
            }
        }

        // Puts one wrapper div per line markup after the lines shown so far
        // (before the stale ones). Lines of plain texts are read as one piece
        // of markup; otherwise each wrapper reads its own line, off the document.
        function insertLines(current, markups, plain) {
            if (markups.length === 0) return;
            if (skip) skip.lines(markups, current.shown);
            current.shown += markups.length;
            var content = current.content;
            var before = current.before;
            if (plain) {
                var markup = '<div class="chat_message">' + markups.join('</div><div class="chat_message">') + '</div>';
                if (before === null) content.insertAdjacentHTML('beforeend', markup);
                else content.insertBefore(fragmentOf(content, markup), before);
                return;
            }
            var fragment = document.createDocumentFragment();
            for (var i = 0; i < markups.length; i++) {
                var wrapper = document.createElement('div');
                wrapper.className = 'chat_message';
                wrapper.innerHTML = markups[i];
                fragment.appendChild(wrapper);
            }
            content.insertBefore(fragment, before);
        }

        // Whether lines are still being put in or taken out.
        function filling() {
            return fill !== null;
        }

        return { show: show, showLines: showLines, stop: stop, filling: filling };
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

    return { create: create, tuning: tuning };
}());
