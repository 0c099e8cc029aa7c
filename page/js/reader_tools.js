// The row of reading controls under the chat: the reader layout, the
// colours, the text size (in the reader layout), printing, saving, the list
// of keys, a line that says how an action went, and a place for the note
// that offers to continue where the reader left off. The controls change
// the view state or call the module that does the work; they follow the
// view state when a key changes it.
var ReaderTools = (function () {
    'use strict';

    var COLOURS = [['own', 'Speakers\u2019 own'], ['legible', 'Legible'], ['dark', 'Dark']];

    var row = null;
    var parts = {};

    function button(id, text, label) {
        var element = document.createElement('button');
        element.type = 'button';
        element.id = id;
        element.textContent = text;
        if (label) element.setAttribute('aria-label', label);
        return element;
    }

    // Builds the row after `after` (the chat area); `actions` holds what the
    // buttons call: print(), save(), keys() and, when there, kept().
    function build(after, actions) {
        row = document.createElement('div');
        row.id = 'reader_tools';
        row.className = 'reader_tools';
        row.setAttribute('role', 'group');
        row.setAttribute('aria-label', 'Reading');

        parts.note = document.createElement('div');
        parts.note.id = 'continue_note';
        parts.note.className = 'continue_note';
        parts.note.hidden = true;

        parts.layout = button('layout_button', 'Reader layout');
        parts.layout.setAttribute('aria-keyshortcuts', 'L');
        parts.layout.addEventListener('click', function () {
            Appearance.setLayout(ViewState.current().layout === 'reader' ? 'designed' : 'reader');
        });

        var colours_label = document.createElement('label');
        colours_label.htmlFor = 'colours_choice';
        colours_label.textContent = 'Colours:';
        parts.colours = document.createElement('select');
        parts.colours.id = 'colours_choice';
        COLOURS.forEach(function (choice) {
            var option = document.createElement('option');
            option.value = choice[0];
            option.textContent = choice[1];
            parts.colours.appendChild(option);
        });
        parts.colours.addEventListener('change', function () {
            ViewState.change({ colours: parts.colours.value });
        });

        var sizes = document.createElement('span');
        sizes.className = 'text_size_tools';
        sizes.setAttribute('role', 'group');
        sizes.setAttribute('aria-labelledby', 'text_size_label');
        var sizes_label = document.createElement('span');
        sizes_label.id = 'text_size_label';
        sizes_label.textContent = 'Text size:';
        parts.smaller = button('text_smaller', 'Smaller');
        parts.smaller.setAttribute('aria-keyshortcuts', 'Control+Minus');
        parts.size = document.createElement('span');
        parts.size.id = 'text_size_shown';
        parts.larger = button('text_larger', 'Larger');
        parts.larger.setAttribute('aria-keyshortcuts', 'Control+Plus');
        parts.smaller.addEventListener('click', function () { Appearance.stepTextSize(-1); });
        parts.larger.addEventListener('click', function () { Appearance.stepTextSize(1); });
        sizes.append(sizes_label, parts.smaller, parts.size, parts.larger);

        var controls = document.createElement('span');
        controls.className = 'tool_buttons';
        controls.append(parts.layout, colours_label, parts.colours, sizes);
        [['print_button', 'Print\u2026', actions.print, 'Control+P'],
            ['save_button', 'Save\u2026', actions.save, 'Control+S'],
            ['kept_button', 'Kept lines', actions.kept, null],
            ['keys_button', 'Keys', actions.keys, '?']].forEach(function (tool) {
            if (!tool[2]) return;
            var element = button(tool[0], tool[1]);
            if (tool[3]) element.setAttribute('aria-keyshortcuts', tool[3]);
            element.addEventListener('click', function () { tool[2](); });
            controls.appendChild(element);
            parts[tool[0]] = element;
        });

        parts.status = document.createElement('p');
        parts.status.id = 'reader_status';
        parts.status.className = 'reader_status';
        parts.status.setAttribute('role', 'status');
        parts.status.addEventListener('click', function () { parts.status.textContent = ''; });

        row.append(parts.note, controls, parts.status);
        after.parentNode.insertBefore(row, after.nextSibling);
        ViewState.subscribe(function (state, previous, named) {
            if (named.layout || named.text_size || named.colours) follow(state);
        });
        follow(ViewState.current());
        return row;
    }

    function follow(state) {
        var reader = state.layout === 'reader';
        parts.layout.setAttribute('aria-pressed', reader ? 'true' : 'false');
        parts.colours.value = Appearance.colours(state);
        parts.size.textContent = state.text_size + ' px';
        parts.smaller.disabled = state.text_size <= Appearance.TEXT_SIZES[0];
        parts.larger.disabled = state.text_size >= Appearance.TEXT_SIZES[Appearance.TEXT_SIZES.length - 1];
    }

    var STATUS_MS = 12000; // how long the status line shows

    var status_timer = 0;

    // Says how an action went, in the status line (read out by screen
    // readers), which goes again after a while or on a click.
    function say(text) {
        if (!parts.status) return;
        parts.status.textContent = text;
        clearTimeout(status_timer);
        status_timer = setTimeout(function () { parts.status.textContent = ''; }, STATUS_MS);
    }

    // The kept lines' button tells how many there are.
    function countKept(count) {
        if (parts.kept_button) parts.kept_button.textContent = count > 0 ? 'Kept lines (' + count + ')' : 'Kept lines';
    }

    // The element that holds the note offering to continue.
    function noteElement() {
        return parts.note || null;
    }

    return { build: build, say: say, countKept: countKept, noteElement: noteElement };
}());
