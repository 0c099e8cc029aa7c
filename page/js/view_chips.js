// The strip under the search field that says what the chat on show is
// narrowed or opened to, beyond the two filters: one chip per part, each
// with a button that takes it away. Other modules add the parts they know
// of (`add(describe)`: describe(state) gives the chips of a state, each
// { text, title, remove() }). The strip exists only once it has a chip to
// show, and is hidden while it has none, so the page keeps its look until
// the reader narrows it so.
var ViewChips = (function () {
    'use strict';

    var parts = [];       // describe(state) -> [{ text, title, remove }]
    var strip = null;     // the strip's element, made when first needed
    var anchor = null;    // the element the strip follows (the filter table)

    function add(describe) {
        parts.push(describe);
    }

    function chipsOf(state) {
        var chips = [];
        parts.forEach(function (describe) { chips = chips.concat(describe(state) || []); });
        return chips;
    }

    function update(state) {
        var chips = chipsOf(state);
        if (chips.length === 0) {
            if (strip !== null && !strip.hidden) strip.hidden = true;
            return;
        }
        if (strip === null) make();
        strip.textContent = '';
        chips.forEach(function (chip) {
            var item = document.createElement('span');
            item.className = 'view_chip';
            if (chip.title) item.title = chip.title;
            var label = document.createElement('span');
            label.textContent = chip.text;
            var remove = document.createElement('button');
            remove.type = 'button';
            remove.textContent = '\u00d7';
            remove.setAttribute('aria-label', 'Take away: ' + chip.text);
            remove.addEventListener('click', chip.remove);
            item.appendChild(label);
            item.appendChild(remove);
            strip.appendChild(item);
        });
        strip.hidden = false;
    }

    function make() {
        strip = document.createElement('div');
        strip.id = 'view_chips';
        strip.setAttribute('aria-label', 'What the chat shows');
        strip.setAttribute('role', 'group');
        anchor.parentNode.insertBefore(strip, anchor.nextSibling);
    }

    // Wires the strip after `element` (the filter table).
    function wire(element) {
        anchor = element;
        ViewState.subscribe(update);
    }

    // The strip's chips for the state as it stands (for a view that changes
    // what a part describes without a change of state).
    function refresh() {
        if (anchor !== null) update(ViewState.current());
    }

    return { wire: wire, add: add, refresh: refresh };
}());
