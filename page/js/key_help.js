// The page's keys, listed in a dialog that "?" opens (and the "Keys" button).
var KeyHelp = (function () {
    'use strict';

    // [group, [[keys, what they do], ...]], in the order shown.
    var KEYS = [
        ['Days', [
            ['Left, Right', 'the day before, the day after'],
            ['Home, End', 'the first day, the last day (the focus not in the chat)'],
            ['Enter, Space', 'on a day button: that day'],
        ]],
        ['Search', [
            ['/', 'to the search field'],
            ['Enter', 'in the search field: search at once'],
            ['Esc', 'empty the search'],
            ['Ctrl+Enter', 'all days\u2019 hits in one list, or back to the day'],
        ]],
        ['Views', [
            ['Alt+Left, Alt+Right', 'back to the view before, forward again'],
            ['O', 'the archive at a glance (overview); Esc closes it'],
        ]],
        ['The chat', [
            ['Up, Down', 'the line before, the line after (marked as the current line)'],
            ['PgUp, PgDn', 'a screen up, a screen down'],
            ['Home, End', 'the first line, the last line of the day'],
            ['Ctrl+Home, Ctrl+End', 'the same, wherever the focus is in the chat'],
            ['Enter', 'open the current line in its day'],
            ['Shift+Enter', 'the current line\u2019s scene: its day in its place'],
            ['K', 'keep the current line, with a note'],
        ]],
        ['Reading', [
            ['Tab, Shift+Tab', 'from control to control, and into the chat'],
            ['L', 'reader layout on or off'],
            ['Ctrl+Plus, Ctrl+Minus', 'larger or smaller text (reader layout)'],
            ['Ctrl+0', 'text back to its first size (reader layout)'],
            ['Ctrl+S', 'save the chat on show as a file'],
            ['Ctrl+P', 'print the chat on show'],
            ['?', 'this list of keys'],
            ['Esc', 'close a dialog such as this one'],
        ]],
        ['The window', [
            ['Ctrl+F', 'find in the page; Enter, F3 the next match'],
            ['F5, Ctrl+R', 'start the page again'],
        ]],
    ];

    var dialog = null;

    function build() {
        dialog = PageDialog.create('key_help', 'Keys');
        var table = document.createElement('table');
        table.className = 'key_table';
        KEYS.forEach(function (group) {
            var body = document.createElement('tbody');
            var head_row = document.createElement('tr');
            var head = document.createElement('th');
            head.colSpan = 2;
            head.scope = 'colgroup';
            head.textContent = group[0];
            head_row.appendChild(head);
            body.appendChild(head_row);
            group[1].forEach(function (row) {
                var tr = document.createElement('tr');
                var keys = document.createElement('th');
                keys.scope = 'row';
                row[0].split(', ').forEach(function (key, i) {
                    if (i > 0) keys.appendChild(document.createTextNode(', '));
                    var kbd = document.createElement('kbd');
                    kbd.textContent = key;
                    keys.appendChild(kbd);
                });
                var what = document.createElement('td');
                what.textContent = row[1];
                tr.append(keys, what);
                body.appendChild(tr);
            });
            table.appendChild(body);
        });
        dialog.body.appendChild(table);
    }

    function open() {
        if (dialog === null) build();
        dialog.open();
    }

    function onKey(event, context) {
        if (event.key !== '?' || event.ctrlKey || event.altKey || event.metaKey || context.typing) return false;
        event.preventDefault();
        open();
        return true;
    }

    function wire() {
        PageKeys.add(5, onKey);
    }

    // Adds rows to a group (a view's keys, once it is there).
    function add(group, rows) {
        for (var i = 0; i < KEYS.length; i++) {
            if (KEYS[i][0] === group) {
                KEYS[i][1] = KEYS[i][1].concat(rows);
                return;
            }
        }
        KEYS.splice(KEYS.length - 1, 0, [group, rows]);
    }

    return { KEYS: KEYS, wire: wire, open: open, add: add };
}());
