// The search field: what is typed becomes the view's query after a short
// pause (or at once on Enter); Esc empties it (the page may first note where
// the reader stands: `beforeClear`); "/" reaches it from anywhere on the
// page. The field follows the query when something else changes it.
var SearchField = (function () {
    'use strict';

    // A pause this long after a keystroke runs the search; the run takes well
    // under 50 ms, so the results follow within about 150 ms.
    var PAUSE_MS = 100;

    var field = null;
    var timer = null;
    var before_clear = null;
    var on_enter = null;

    // Makes what the field holds now the view's query.
    function apply() {
        clearTimeout(timer);
        timer = null;
        if (field === null || field.value === ViewState.current().query) return;
        ViewState.change({ query: field.value });
    }

    function clear() {
        if (field === null) return;
        field.value = '';
        if (before_clear !== null && ViewState.current().query !== '') before_clear();
        apply();
    }

    // Whether typed text waits for its pause.
    function pending() {
        return timer !== null;
    }

    function onInput() {
        clearTimeout(timer);
        timer = setTimeout(apply, PAUSE_MS);
    }

    // Esc empties the field (while it has the focus, or while the focus is
    // not in another text field); Enter in it runs the search at once; "/"
    // focuses it, when the focus is not in a text field or a select.
    function onKey(event, context) {
        if (!PageKeys.plain(event)) return false;
        if (event.key === 'Escape') {
            if (context.focus === field || (!PageKeys.isTextField(context.focus) && field !== null && field.value !== '')) {
                event.preventDefault();
                clear();
            }
            return true;
        }
        if (context.focus === field && field !== null && event.key === 'Enter') {
            clearTimeout(timer);
            timer = null;
            if (on_enter === null || !on_enter(field.value, event)) apply();
            return true;
        }
        if (context.typing || event.key !== '/' || field === null) return false;
        event.preventDefault();
        field.focus();
        field.select();
        return true;
    }

    function follow(state) {
        if (field !== null && timer === null && field.value !== state.query) field.value = state.query;
    }

    // Wires the field `element` (may be null: no search on the page);
    // options.beforeClear() runs before Esc empties a query;
    // options.onEnter(text, event) may take Enter for itself (returns true),
    // before the text is applied as the query.
    function wire(element, options) {
        field = element;
        before_clear = options && options.beforeClear ? options.beforeClear : null;
        on_enter = options && options.onEnter ? options.onEnter : null;
        if (field !== null) field.addEventListener('input', onInput);
        PageKeys.add(10, onKey);
        ViewState.subscribe(follow);
    }

    return { wire: wire, apply: apply, clear: clear, pending: pending };
}());
