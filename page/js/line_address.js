// Line addresses and copying. A line's address is its history record's id,
// which the data keeps stable: "#23417". A line copies as its address or as
// a quote in plain text, "[15 Nov. 20:15:03, Bridge] Clement Goddard: the
// message" (entities as their characters, a "<br>" as a line break; an
// action reads "Name waves." as the line does).
var LineAddress = (function () {
    'use strict';

    var dayIndex = null;   // function () -> the day index, or null before the tables are in

    // "#23417" of record index i.
    function address(index, i) {
        return '#' + ChatRecord.idKey(index.history[i].id);
    }

    // The record id an address names ("#23417", or "23417" when `bare`
    // may do), or null when the text is no address.
    function parse(text, bare) {
        var match = /^\s*#?(\d{1,9})\s*$/.exec(String(text));
        if (match === null || (!bare && !/^\s*#/.test(text))) return null;
        return String(Number(match[1]));
    }

    function plain(markup) {
        return ChatRecord.visibleText(markup).split(ChatRecord.BREAK).join('\n');
    }

    // The quote of record index i, or null when its entry is rejected.
    function quote(index, i) {
        var entry = DayIndex.entry(index, i);
        if (entry === null) return null;
        var time = index.history[i].time;
        var label = index.labels.get(ChatRecord.idKey(entry.locationId));
        return '[' + ChatRecord.dayOfTime(time) + ' Nov. ' + ChatRecord.clockOfTime(time) + ', ' + plain(label || '') + '] ' +
            plain(String(entry.name)) + (ChatRecord.isAction(entry.message) ? ' ' : ': ') + plain(ChatRecord.shownMessage(entry.message));
    }

    // Puts a text on the clipboard; resolves to whether it went there.
    function copy(text) {
        var clipboard = navigator.clipboard;
        if (clipboard && typeof clipboard.writeText === 'function') {
            return clipboard.writeText(text).then(function () { return true; }, function () { return copyByCommand(text); });
        }
        return Promise.resolve(copyByCommand(text));
    }

    // The older way, for an engine without the clipboard interface: the
    // text selected in a field of its own and copied.
    function copyByCommand(text) {
        var field = document.createElement('textarea');
        field.value = text;
        field.setAttribute('readonly', '');
        field.style.position = 'fixed';
        field.style.top = '-1000px';
        var focus = document.activeElement;
        document.body.appendChild(field);
        field.select();
        var done = false;
        try {
            done = document.execCommand('copy');
        } catch (error) {
            done = false;
        }
        field.remove();
        if (focus && typeof focus.focus === 'function') focus.focus({ preventScroll: true });
        return done;
    }

    // Says on a tool's button, for a moment, whether the copy went through.
    function confirm(button, done) {
        if (!button) return;
        var text = button.textContent;
        button.textContent = done ? 'copied' : 'not copied';
        setTimeout(function () { button.textContent = text; }, 1500);
    }

    function tool(text, title, make) {
        return {
            text: text, title: title,
            shows: function () { return dayIndex() !== null; },
            run: function (record, button) {
                var made = make(dayIndex(), record);
                if (made === null) return;
                copy(made).then(function (done) { confirm(button, done); });
            },
        };
    }

    // Wires the module: `index()` gives the day index. Adds the chat's two
    // copy tools.
    function wire(index) {
        dayIndex = index;
        ChatCursor.addTool(tool('#', function (record) { return 'Copy this line\'s address, ' + address(dayIndex(), record); }, address));
        ChatCursor.addTool(tool('quote', 'Copy this line as a quote', quote));
    }

    return { wire: wire, address: address, parse: parse, quote: quote, copy: copy };
}());
