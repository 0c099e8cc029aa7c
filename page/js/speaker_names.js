// A speaker's name in the chat leads to their page: a click on the name
// (its markup stays as it is; it already underlines under the pointer), or,
// from the keyboard, the "speaker" tool beside the current line.
var SpeakerNames = (function () {
    'use strict';

    var view = null;      // the chat's renderer
    var dayIndex = null;  // function () -> the day index, or null before the tables are in
    var open = null;      // function (speaker key)

    // The speaker key of the record a chat line shows, or null.
    function speakerOf(record) {
        var index = dayIndex();
        if (index === null || record < 0 || record >= index.count || !DayIndex.isShown(index, record)) return null;
        return index.player[record];
    }

    function onClick(event) {
        if (event.button !== 0 || event.defaultPrevented) return;
        var name = event.target.closest ? event.target.closest('.chat_name') : null;
        if (name === null) return;
        // A click that ends a selection of text leaves the selection be.
        var selected = window.getSelection ? String(window.getSelection()) : '';
        if (selected !== '') return;
        var content = view.scroller().querySelector('.simplebar-content');
        var line = name;
        while (line !== null && line.parentNode !== content) line = line.parentNode;
        if (line === null) return;
        var key = speakerOf(view.recordAt(view.positionOf(line)));
        if (key === null) return;
        event.preventDefault();
        open(key);
    }

    // Wires the chat area `area` drawn by `renderer`; `index()` gives the
    // day index, `openSpeaker(key)` opens a speaker's page.
    function wire(area, renderer, index, openSpeaker) {
        view = renderer;
        dayIndex = index;
        open = openSpeaker;
        area.addEventListener('click', onClick);
        ChatCursor.addTool({
            text: 'speaker', title: 'Who said this: the speaker\u2019s page',
            shows: function (record) { return speakerOf(record) !== null; },
            run: function (record) { open(speakerOf(record)); },
        });
    }

    return { wire: wire };
}());
