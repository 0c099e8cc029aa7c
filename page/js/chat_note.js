// A short note in the middle of the chat area, in the page's look: what a
// narrowing that finds nothing, or an address that names no line, has to
// say. It stands over the chat (outside its lines) until the next drawing.
var ChatNote = (function () {
    'use strict';

    var area = null;   // the chat area
    var note = null;   // the note's element, made when first needed

    function show(text) {
        if (area === null) return;
        if (note === null) {
            note = document.createElement('div');
            note.className = 'chat_note';
            note.setAttribute('role', 'status');
            area.appendChild(note);
        }
        note.textContent = text;
        note.hidden = false;
    }

    function clear() {
        if (note !== null && !note.hidden) note.hidden = true;
    }

    // The note's text, '' while none shows.
    function text() {
        return note === null || note.hidden ? '' : note.textContent;
    }

    function wire(element) {
        area = element;
    }

    return { wire: wire, show: show, clear: clear, text: text };
}());
