// The day buttons beyond their clicks: the chosen day's button is pressed
// (aria-pressed), and keys choose a day while the focus is not in a text
// field or a select: Left and Right the day before and after, Home and End
// the first and the last, Enter or Space the focused button's day. The
// focus, when on a day button, follows the chosen day.
var DayButtons = (function () {
    'use strict';

    var row = null;

    function buttons() {
        return row === null ? [] : row.querySelectorAll('.deck_button');
    }

    // Gives the chosen day's button aria-pressed "true", the others "false".
    function mark(chosen) {
        var list = buttons();
        for (var i = 0; i < list.length; i++) {
            var pressed = ChatRecord.idEquals(list[i].getAttribute('data-day'), chosen) ? 'true' : 'false';
            if (list[i].getAttribute('aria-pressed') !== pressed) list[i].setAttribute('aria-pressed', pressed);
        }
    }

    // The focus on a day button moves to the chosen day's button.
    function followFocus(chosen) {
        var focus = document.activeElement;
        if (focus === null || !row.contains(focus) || !focus.classList.contains('deck_button')) return;
        var list = buttons();
        for (var i = 0; i < list.length; i++) {
            if (list[i] !== focus && ChatRecord.idEquals(list[i].getAttribute('data-day'), chosen)) list[i].focus();
        }
    }

    function choose(value) {
        ViewState.change({ day: value });
    }

    function onKey(event, context) {
        if (!PageKeys.plain(event) || context.typing) return false;
        var list = buttons();
        if (list.length === 0) return false;
        var chosen = ViewState.current().day;
        var at = -1;
        for (var i = 0; i < list.length; i++) if (ChatRecord.idEquals(list[i].getAttribute('data-day'), chosen)) at = i;
        var focus = context.focus;
        var to;
        if (event.key === 'ArrowLeft') to = at < 0 ? 0 : Math.max(0, at - 1);
        else if (event.key === 'ArrowRight') to = at < 0 ? 0 : Math.min(list.length - 1, at + 1);
        else if (event.key === 'Home') to = 0;
        else if (event.key === 'End') to = list.length - 1;
        else if ((event.key === 'Enter' || event.key === ' ') && focus !== null && focus.classList.contains('deck_button')) {
            event.preventDefault();
            choose(focus.getAttribute('data-day'));
            return true;
        } else return false;
        event.preventDefault();
        if (to !== at) choose(list[to].getAttribute('data-day'));
        return true;
    }

    // Wires the row of day buttons `element`.
    function wire(element) {
        row = element;
        PageKeys.add(50, onKey);
        ViewState.subscribe(function (state, previous, named) {
            if (!named.day) return;
            mark(state.day);
            followFocus(state.day);
        });
        mark(ViewState.current().day);
    }

    return { wire: wire, mark: mark };
}());
