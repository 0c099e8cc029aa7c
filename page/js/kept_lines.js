// Kept lines: the reader keeps a line (K on the current line, or the "keep"
// tool beside a line), with a note if they like, and finds the kept lines in
// a list ("Kept lines") that opens each in its day. The list is kept in the
// reader's storage with what it shows of each line, so that it reads the
// same before the tables are in; lines are found again by their record id.
var KeptLines = (function () {
    'use strict';

    var STORED = 'kept';
    var MAX_LINES = 1000;
    var NOTE_MAX = 500;
    var TEXT_MAX = 160;

    var kept = [];          // { id, day, clock, place, text, note }, in the order kept
    var dayIndex = null;    // function () -> the day index, or null before the tables are in
    var say = function () {};
    var changed = function () {};
    var keep_dialog = null;
    var list_dialog = null;
    var keeping = null;     // the line the keep dialog is about

    function idText(value) {
        return typeof value === 'string' && /^(0|[1-9][0-9]{0,8})$/.test(value) ? value : null;
    }

    // The kept lines of the storage: the readable ones (an unreadable entry
    // is left out, and the next save drops it).
    function check(value) {
        if (!Array.isArray(value)) return null;
        var lines = [];
        var seen = {};
        for (var i = 0; i < value.length && lines.length < MAX_LINES; i++) {
            var item = value[i];
            if (item === null || typeof item !== 'object') continue;
            var line = {
                id: idText(item.id),
                day: ReaderStore.wholeIn(item.day, 12, 21),
                clock: typeof item.clock === 'string' && /^\d\d:\d\d:\d\d$/.test(item.clock) ? item.clock : null,
                place: ReaderStore.textUpTo(item.place, 200),
                text: ReaderStore.textUpTo(item.text, TEXT_MAX + 1),
                note: ReaderStore.textUpTo(item.note, NOTE_MAX),
            };
            if (line.id === null || seen[line.id] || Object.keys(line).some(function (k) { return line[k] === null; })) continue;
            seen[line.id] = true;
            lines.push(line);
        }
        return lines;
    }

    function save() {
        ReaderStore.write(STORED, kept);
        changed(kept.length);
    }

    function find(id) {
        for (var i = 0; i < kept.length; i++) if (kept[i].id === id) return i;
        return -1;
    }

    // What the list shows of record i: { id, day, clock, place, text }.
    function describe(index, i) {
        var record = index.history[i];
        var entry = DayIndex.entry(index, i);
        if (entry === null) return null;
        var label = index.labels.get(ChatRecord.idKey(entry.locationId));
        var text = ChatRecord.visibleText(String(entry.name) + ChatRecord.saidPart(entry.message))
            .split(ChatRecord.BREAK).join(' ').replace(/\s+/g, ' ').trim();
        if (text.length > TEXT_MAX) text = text.slice(0, TEXT_MAX - 1) + '\u2026';
        return {
            id: ChatRecord.idKey(record.id),
            day: ChatRecord.dayOfTime(record.time),
            clock: ChatRecord.clockOfTime(record.time),
            place: ChatRecord.visibleText(label || ''),
            text: text,
        };
    }

    function lineTitle(line) {
        return ViewTitle.dayText(line.day) + ', ' + line.clock + (line.place ? ', ' + line.place : '');
    }

    // ---- Keeping a line -------------------------------------------------

    function buildKeepDialog() {
        keep_dialog = PageDialog.create('keep_dialog', 'Keep this line');
        var what = document.createElement('p');
        what.id = 'keep_what';
        var label = document.createElement('label');
        label.htmlFor = 'keep_note';
        label.textContent = 'Note (if you like):';
        var field = document.createElement('input');
        field.type = 'text';
        field.id = 'keep_note';
        field.maxLength = NOTE_MAX;
        field.autocomplete = 'off';
        field.addEventListener('keydown', function (event) {
            if (event.key === 'Enter') {
                event.preventDefault();
                confirmKeep();
            }
        });
        var buttons = document.createElement('div');
        buttons.className = 'save_choices';
        var keep_button = document.createElement('button');
        keep_button.type = 'button';
        keep_button.id = 'keep_confirm';
        keep_button.textContent = 'Keep';
        keep_button.addEventListener('click', confirmKeep);
        var forget_button = document.createElement('button');
        forget_button.type = 'button';
        forget_button.id = 'keep_forget';
        forget_button.textContent = 'Forget this line';
        forget_button.addEventListener('click', function () {
            if (keeping !== null) forget(keeping.id);
            keep_dialog.close();
        });
        buttons.append(keep_button, forget_button);
        keep_dialog.body.append(what, label, field, buttons);
    }

    // Opens the keep dialog for record index i.
    function keepRecord(i) {
        var index = dayIndex();
        if (index === null) return;
        var line = describe(index, i);
        if (line === null) return;
        if (keep_dialog === null) buildKeepDialog();
        keeping = line;
        var at = find(line.id);
        keep_dialog.box.querySelector('#keep_what').textContent = lineTitle(line) + ' \u2014 ' + line.text;
        keep_dialog.box.querySelector('#keep_note').value = at >= 0 ? kept[at].note : '';
        keep_dialog.box.querySelector('#keep_forget').hidden = at < 0;
        keep_dialog.open(keep_dialog.box.querySelector('#keep_note'));
    }

    function confirmKeep() {
        if (keeping === null) return;
        var note = keep_dialog.box.querySelector('#keep_note').value.slice(0, NOTE_MAX);
        var at = find(keeping.id);
        if (at >= 0) {
            kept[at].note = note;
        } else {
            if (kept.length >= MAX_LINES) {
                say('Not kept: ' + MAX_LINES + ' lines are kept already.');
                keep_dialog.close();
                return;
            }
            kept.push(Object.assign({}, keeping, { note: note }));
        }
        save();
        say('Kept the line of ' + lineTitle(keeping) + '.');
        keep_dialog.close();
    }

    function forget(id) {
        var at = find(id);
        if (at < 0) return;
        var line = kept.splice(at, 1)[0];
        save();
        say('Forgot the line of ' + lineTitle(line) + '.');
    }

    // ---- The list -------------------------------------------------------

    function buildList() {
        list_dialog = PageDialog.create('kept_list', 'Kept lines');
        var list = document.createElement('ol');
        list.id = 'kept_items';
        list.className = 'kept_items';
        var empty = document.createElement('p');
        empty.id = 'kept_empty';
        empty.textContent = 'No line is kept. Keep one with K on the current line of the chat, or with "keep" beside a line.';
        list_dialog.body.append(empty, list);
    }

    function fillList() {
        var list = list_dialog.box.querySelector('#kept_items');
        list.textContent = '';
        list_dialog.box.querySelector('#kept_empty').hidden = kept.length > 0;
        kept.forEach(function (line) {
            var item = document.createElement('li');
            var open_button = document.createElement('button');
            open_button.type = 'button';
            open_button.className = 'kept_open';
            open_button.textContent = lineTitle(line);
            open_button.title = 'Open this line in its day';
            open_button.addEventListener('click', function () {
                list_dialog.close();
                if (!OpenLine.open(line.id)) say('That line is not in the archive.');
            });
            var text = document.createElement('span');
            text.className = 'kept_text';
            text.textContent = line.text;
            item.append(open_button, ' ', text);
            if (line.note) {
                var note = document.createElement('span');
                note.className = 'kept_note';
                note.textContent = line.note;
                item.append(note);
            }
            var forget_button = document.createElement('button');
            forget_button.type = 'button';
            forget_button.className = 'kept_forget';
            forget_button.textContent = 'Forget';
            forget_button.setAttribute('aria-label', 'Forget the line of ' + lineTitle(line));
            forget_button.addEventListener('click', function () {
                forget(line.id);
                fillList();
                var next = list_dialog.box.querySelector('.kept_open') || list_dialog.box.querySelector('.page_dialog_close');
                next.focus();
            });
            item.append(' ', forget_button);
            list.appendChild(item);
        });
    }

    function openList() {
        if (list_dialog === null) buildList();
        fillList();
        list_dialog.open();
    }

    function onKey(event, context) {
        if (!PageKeys.plain(event) || context.typing || (event.key !== 'k' && event.key !== 'K')) return false;
        var current = ChatCursor.current();
        if (current < 0) return false;
        event.preventDefault();
        keepRecord(current);
        return true;
    }

    // `index()` gives the day index (null before the tables are in), `tell`
    // shows a text in the status line, `onChange(count)` hears of every
    // change of the list.
    function wire(index, tell, onChange) {
        dayIndex = index;
        say = tell;
        changed = onChange || changed;
        kept = ReaderStore.read(STORED, check) || [];
        PageKeys.add(35, onKey);
        ChatCursor.addTool({
            text: 'keep', title: 'Keep this line, with a note (K)',
            shows: function () { return true; },
            run: keepRecord,
        });
        changed(kept.length);
    }

    function lines() {
        return kept.slice();
    }

    return { wire: wire, open: openList, keep: keepRecord, forget: forget, lines: lines };
}());
