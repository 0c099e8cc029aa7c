// The chat's current line and the keys that move it, the small tools beside
// a line, and where the chat stands (the line at its top) for the views that
// bring the reader back to a place.
//
// Keys while the focus is in the chat: Up and Down move the current line by
// one line, PgUp and PgDn by a screen, Home and End (with or without Ctrl)
// to the first and the last line of the day; Enter and Shift+Enter run the
// first and second tool on the current line (open in context, its scene).
// The current line is marked (class "current_line", aria-current); nothing
// is marked until the reader moves it or a view opens a line.
//
// The tools (other modules add them: open in context, its scene, copy the
// address or a quote) stand beside the line under the pointer, or the
// current line; a line's own markup stays as it is: the tools stand in the
// scroll region, outside the lines.
var ChatCursor = (function () {
    'use strict';

    var view = null;     // the chat's renderer
    var area = null;     // the chat area (#history_chat)
    var current = -1;    // record index of the current line, -1 for none
    var marked = null;   // the element marked as the current line
    var pending = null;  // where the next drawing stands: { record, top, current }
    var waiting = null;  // 'first' | 'last' while Home or End waits for the fill
    var tools = null;    // the tools' element, made when first needed
    var tool_list = [];  // { text, title, shows(record), run(record) }
    var hovered = null;  // the line element under the pointer
    var tools_for = -1;  // the record the tools stand beside

    // ---- Where the chat stands --------------------------------------

    // The line at the top of the chat's visible part: { record, top (px
    // from the visible top to the line's top, 0 or less), current (the
    // current line's record, -1 for none) }; null while the chat shows no
    // line.
    function topAnchor() {
        if (view === null) return null;
        var scroller = view.scroller();
        var count = view.lineCount();
        if (count === 0) return null;
        var low = 0;
        var high = count - 1;
        var top = scroller.scrollTop;
        while (low < high) {
            var mid = (low + high) >> 1;
            var line = view.lineAt(mid);
            if (ChatRenderer.offsetIn(scroller, line) + line.getBoundingClientRect().height <= top) low = mid + 1;
            else high = mid;
        }
        var record = view.recordAt(low);
        if (record < 0) return null;
        return { record: record, top: ChatRenderer.offsetIn(scroller, view.lineAt(low)) - top, current: current };
    }

    // The next drawing stands at `anchor` (a topAnchor) instead of at the
    // start of the day, if it comes in this task (a change of the view
    // state draws at once; one that draws nothing leaves no anchor behind).
    function keepNext(anchor) {
        pending = anchor || null;
        if (pending !== null) {
            Promise.resolve().then(function () {
                if (pending === anchor) pending = null;
            });
        }
    }

    // Where the drawing about to be made stands: at an anchor kept for it,
    // else around `opened` (a record index, -1 for none), in the middle, as
    // the current line; null: at the start of the day.
    function placeFor(opened) {
        var place = pending;
        pending = null;
        if (place !== null) return { record: place.record, top: place.top, current: place.current };
        if (opened >= 0) return { record: opened, centre: true, current: opened };
        return null;
    }

    // A drawing has put its first screen in, standing at `place` (as
    // placeFor gave it, or null).
    function drawn(place) {
        unmark();
        current = -1;
        waiting = null;
        hovered = null;
        if (place !== null && place.current >= 0) mark(place.current, false);
        placeTools();
    }

    // ---- The current line -------------------------------------------

    function unmark() {
        if (marked === null) return;
        marked.classList.remove('current_line');
        marked.removeAttribute('aria-current');
        marked = null;
    }

    // Makes the line of a record the current line; `scroll` brings it into
    // view. False when the chat does not show that record.
    function mark(record, scroll) {
        var position = view.positionOfRecord(record);
        if (position < 0) return false;
        markAt(position, scroll);
        return true;
    }

    function markAt(position, scroll) {
        var line = view.lineAt(position);
        if (line === null) return;
        unmark();
        current = view.recordAt(position);
        marked = line;
        line.classList.add('current_line');
        line.setAttribute('aria-current', 'true');
        if (scroll) bringIntoView(line);
        placeTools();
    }

    // Scrolls as little as needed for the line to show whole (its top, when
    // it is taller than the chat).
    function bringIntoView(line) {
        var scroller = view.scroller();
        var top = ChatRenderer.offsetIn(scroller, line);
        var bottom = top + line.getBoundingClientRect().height;
        var height = scroller.clientHeight;
        if (top < scroller.scrollTop || bottom - top > height) scroller.scrollTop = top;
        else if (bottom > scroller.scrollTop + height) scroller.scrollTop = bottom - height;
    }

    // The position of the current line, or -1.
    function currentPosition() {
        if (marked === null || !marked.parentNode) return -1;
        return view.positionOf(marked);
    }

    // The position of the first line in view (-1 when there is none).
    function firstInView() {
        var anchor = topAnchor();
        if (anchor === null) return -1;
        var position = view.positionOfRecord(anchor.record);
        // A line mostly scrolled off: the next one.
        var line = view.lineAt(position);
        if (line !== null && anchor.top < -line.getBoundingClientRect().height / 2 && position + 1 < view.lineCount()) position++;
        return position;
    }

    function move(step) {
        var position = currentPosition();
        if (position < 0) {
            position = firstInView();
            if (position >= 0) markAt(position, true);
            return;
        }
        markAt(Math.max(0, Math.min(view.lineCount() - 1, position + step)), true);
    }

    // By a screen: the chat scrolls by its height, and the current line is
    // the one that stands where it stood.
    function page(step) {
        var scroller = view.scroller();
        var position = currentPosition();
        var y = 0;
        if (position >= 0) {
            y = ChatRenderer.offsetIn(scroller, view.lineAt(position)) - scroller.scrollTop;
            if (y < 0 || y >= scroller.clientHeight) y = 0;
        }
        var before = scroller.scrollTop;
        scroller.scrollTop = before + step * scroller.clientHeight;
        if (scroller.scrollTop === before) {
            markAt(step > 0 ? view.lineCount() - 1 : 0, true);
            return;
        }
        var target = lineAtHeight(scroller.scrollTop + y);
        if (target < 0) return;
        // Not a line that starts above the chat's top.
        if (ChatRenderer.offsetIn(scroller, view.lineAt(target)) < scroller.scrollTop - 0.5 && target + 1 < view.lineCount()) target++;
        markAt(target, true);
    }

    // The position of the line that covers a height of the content.
    function lineAtHeight(height) {
        var scroller = view.scroller();
        var low = 0;
        var high = view.lineCount() - 1;
        if (high < 0) return -1;
        while (low < high) {
            var mid = (low + high) >> 1;
            var line = view.lineAt(mid);
            if (ChatRenderer.offsetIn(scroller, line) + line.getBoundingClientRect().height <= height) low = mid + 1;
            else high = mid;
        }
        return low;
    }

    // The first or the last line of the day; while the day is still being
    // filled, that line once it is in.
    function edge(which) {
        var count = view.lineCount();
        if (count > 0) markAt(which === 'first' ? 0 : count - 1, true);
        if (!view.filling()) return;
        waiting = which;
        view.whenFilled(function () {
            if (waiting !== which) return;
            waiting = null;
            var all = view.lineCount();
            if (all > 0) markAt(which === 'first' ? 0 : all - 1, true);
        });
    }

    // ---- Keys ---------------------------------------------------------

    function inChat(element) {
        return area !== null && element !== null && element !== undefined && area.contains(element);
    }

    function onKey(event, context) {
        if (view === null || !inChat(context.focus) || (tools !== null && tools.contains(context.focus))) return false;
        var key = event.key;
        var ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
        if (!PageKeys.plain(event) && !(ctrl && (key === 'Home' || key === 'End'))) return false;
        if (key === 'ArrowDown') move(1);
        else if (key === 'ArrowUp') move(-1);
        else if (key === 'PageDown') page(1);
        else if (key === 'PageUp') page(-1);
        else if (key === 'Home') edge('first');
        else if (key === 'End') edge('last');
        else if (key === 'Enter') {
            if (current < 0) return false;
            var tool = event.shiftKey ? tool_list[1] : tool_list[0];
            if (!tool) return false;
            event.preventDefault();
            tool.run(current);
            return true;
        } else return false;
        event.preventDefault();
        return true;
    }

    // ---- Tools ----------------------------------------------------------

    // Adds a tool shown beside a line: { text, title (a text, or a function
    // of the record), shows(record) -> whether it applies to that line now,
    // run(record, button) }. The first two added answer Enter and
    // Shift+Enter on the current line.
    function addTool(tool) {
        tool_list.push(tool);
    }

    // The tools stand beside the hovered line, else beside the current one.
    function placeTools() {
        if (view === null) return;
        var line = hovered !== null && hovered.parentNode ? hovered : (marked !== null && marked.parentNode ? marked : null);
        var record = line === null ? -1 : (line === marked ? current : view.recordAt(view.positionOf(line)));
        var shown = record < 0 ? [] : tool_list.filter(function (tool) { return tool.shows(record); });
        if (shown.length === 0) {
            if (tools !== null && !tools.hidden) tools.hidden = true;
            tools_for = -1;
            return;
        }
        if (tools === null) makeTools();
        if (tools.parentNode !== view.scroller()) view.scroller().appendChild(tools);
        if (record !== tools_for || tools.hidden) {
            tools.textContent = '';
            shown.forEach(function (tool) {
                var button = document.createElement('button');
                button.type = 'button';
                button.textContent = tool.text;
                button.title = typeof tool.title === 'function' ? tool.title(record) : tool.title;
                button.addEventListener('click', function (event) {
                    event.stopPropagation();
                    tool.run(record, button);
                });
                tools.appendChild(button);
            });
            tools_for = record;
        }
        tools.style.top = ChatRenderer.offsetIn(view.scroller(), line) + 'px';
        tools.hidden = false;
    }

    function makeTools() {
        tools = document.createElement('div');
        tools.className = 'line_tools';
        tools.setAttribute('aria-live', 'polite');
        tools.hidden = true;
        // A press on a tool keeps the line under the pointer as it is.
        tools.addEventListener('mousedown', function (event) { event.preventDefault(); });
    }

    function onPointer(event) {
        if (tools !== null && tools.contains(event.target)) return;
        var content = view.scroller().querySelector('.simplebar-content');
        var line = event.target;
        while (line && line.parentNode !== content) line = line.parentNode;
        if (line === hovered) return;
        hovered = line || null;
        placeTools();
    }

    // Wires the chat: its renderer and its area element.
    function wire(renderer, element) {
        view = renderer;
        area = element;
        PageKeys.add(30, onKey);
        area.addEventListener('mousemove', onPointer);
        area.addEventListener('mouseleave', function () {
            hovered = null;
            placeTools();
        });
        // Lines put in above move the content under the tools.
        view.onShift(placeTools);
    }

    // Gives the chat the keyboard focus (its scroll region), where it stands.
    function focus() {
        if (view === null) return;
        var scroller = view.scroller();
        if (document.activeElement !== scroller) scroller.focus({ preventScroll: true });
    }

    return {
        wire: wire,
        topAnchor: topAnchor,
        keepNext: keepNext,
        placeFor: placeFor,
        drawn: drawn,
        mark: mark,
        current: function () { return current; },
        addTool: addTool,
        focus: focus,
    };
}());
