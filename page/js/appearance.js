// How the page looks, as the reader chooses it: the layout (the page as
// designed, or the reader layout: the chat takes the window's height and the
// text size can be set), the text size of the reader layout, and the
// colours (the speakers' own, legible, or dark). The choices are view state
// keys (`layout`, `text_size`, `colours`), kept between starts, and show as
// classes of the root element: reader_layout, legible_colours, dark_theme,
// with the reader layout's text size in --reader-text-size.
//
// Keys, while the focus is not in a text field: L switches the layout; in
// the reader layout Ctrl with plus, minus or 0 makes the text larger,
// smaller or back to its first size (in the designed layout they do
// nothing: the page keeps its size, as the web engine's zoom is off).
var Appearance = (function () {
    'use strict';

    var TEXT_SIZES = [12, 14, 16, 18, 20, 22, 24, 28, 32, 40]; // px
    var READER_TEXT_SIZE = 16;
    var STORED = 'appearance';

    var root = document.documentElement;

    function layoutValue(value) {
        return value === 'reader' ? 'reader' : 'designed';
    }

    // The nearest of the sizes offered.
    function textSizeValue(value) {
        var size = Number(value);
        if (!isFinite(size)) return READER_TEXT_SIZE;
        var best = TEXT_SIZES[0];
        for (var i = 1; i < TEXT_SIZES.length; i++) if (Math.abs(TEXT_SIZES[i] - size) < Math.abs(best - size)) best = TEXT_SIZES[i];
        return best;
    }

    // '' leaves the colours to the layout.
    function coloursValue(value) {
        return value === 'own' || value === 'legible' || value === 'dark' ? value : '';
    }

    // The look as kept at the last start, or null.
    function stored() {
        return ReaderStore.read(STORED, function (value) {
            if (value === null || typeof value !== 'object') return null;
            return {
                layout: value.layout === 'reader' || value.layout === 'designed' ? value.layout : 'designed',
                text_size: ReaderStore.wholeIn(value.text_size, TEXT_SIZES[0], TEXT_SIZES[TEXT_SIZES.length - 1]) !== null
                    ? textSizeValue(value.text_size) : READER_TEXT_SIZE,
                colours: coloursValue(value.colours),
            };
        });
    }

    // The colours in effect: the reader's choice, else legible in the
    // reader layout and the speakers' own in the designed one.
    function colours(state) {
        if (state.colours !== '') return state.colours;
        return state.layout === 'reader' ? 'legible' : 'own';
    }

    // The root element's classes and text size for a state.
    function mark(state) {
        var in_effect = colours(state);
        root.classList.toggle('reader_layout', state.layout === 'reader');
        root.classList.toggle('dark_theme', in_effect === 'dark');
        root.classList.toggle('legible_colours', in_effect !== 'own');
        if (state.layout === 'reader') root.style.setProperty('--reader-text-size', state.text_size + 'px');
        else root.style.removeProperty('--reader-text-size');
    }

    function apply(state) {
        mark(state);
        LegibleColours.use(colours(state) !== 'own');
    }

    function keep(state) {
        ReaderStore.write(STORED, { layout: state.layout, text_size: state.text_size, colours: state.colours });
    }

    function setLayout(layout) {
        ViewState.change({ layout: layout });
    }

    // One size larger (+1), smaller (-1), or the first size (0); only in the
    // reader layout. Whether it applied.
    function stepTextSize(step) {
        var state = ViewState.current();
        if (state.layout !== 'reader') return false;
        var at = TEXT_SIZES.indexOf(state.text_size);
        var size = step === 0 ? READER_TEXT_SIZE : TEXT_SIZES[Math.max(0, Math.min(TEXT_SIZES.length - 1, at + step))];
        if (size !== state.text_size) ViewState.change({ text_size: size });
        return true;
    }

    function onKey(event, context) {
        if (event.ctrlKey && !event.altKey && !event.metaKey) {
            var step = null;
            if (event.key === '+' || event.key === '=') step = 1;
            else if (event.key === '-' || event.key === '_') step = -1;
            else if (event.key === '0') step = 0;
            if (step === null) return false;
            if (!stepTextSize(step)) return false; // the designed layout: the key does nothing here
            event.preventDefault();
            return true;
        }
        if (!PageKeys.plain(event) || context.typing || (event.key !== 'l' && event.key !== 'L')) return false;
        event.preventDefault();
        setLayout(ViewState.current().layout === 'reader' ? 'designed' : 'reader');
        return true;
    }

    // The keys, the kept look and the root's classes; the look kept at the
    // last start applies at once (this runs while the document's head is
    // read, before anything is painted).
    var first = stored() || { layout: 'designed', text_size: READER_TEXT_SIZE, colours: '' };
    ViewState.define('layout', first.layout, layoutValue);
    ViewState.define('text_size', first.text_size, textSizeValue);
    ViewState.define('colours', first.colours, coloursValue);
    // The look is kept, not stepped through: Back and Forward leave it alone.
    ViewHistory.leaveOut(['layout', 'text_size', 'colours']);
    mark(ViewState.current());

    // The reader layout's day buttons stand in rows of 10, 5, 2 or 1, as
    // many as the window's width takes at the text size chosen, so that no
    // day is left alone on a row.
    var DAY_ROWS = [10, 5, 2, 1];
    var day_row = null;

    function fitDayButtons() {
        if (day_row === null) return;
        if (ViewState.current().layout !== 'reader') {
            day_row.style.removeProperty('--day-columns');
            return;
        }
        // The labels' own widths (the buttons take their column's), and the buttons' padding.
        var buttons = day_row.querySelectorAll('.deck_button');
        var widest = 0;
        var range = document.createRange();
        for (var i = 0; i < buttons.length; i++) {
            range.selectNodeContents(buttons[i]);
            var style = getComputedStyle(buttons[i]);
            widest = Math.max(widest, range.getBoundingClientRect().width + parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) + 2);
        }
        var gap = parseFloat(getComputedStyle(day_row).columnGap) || 0;
        var width = day_row.clientWidth;
        var columns = DAY_ROWS.filter(function (n) { return n * widest + (n - 1) * gap <= width; })[0] || 1;
        if (day_row.style.getPropertyValue('--day-columns') !== String(columns)) day_row.style.setProperty('--day-columns', String(columns));
    }

    // Follows the view state from the page's load on; `days` is the row of
    // day buttons.
    function wire(days) {
        day_row = days || null;
        if (day_row !== null && typeof ResizeObserver === 'function') new ResizeObserver(fitDayButtons).observe(day_row);
        PageKeys.add(40, onKey);
        ViewState.subscribe(function (state, previous, named) {
            if (!named.layout && !named.text_size && !named.colours) return;
            apply(state);
            keep(state);
            fitDayButtons();
        });
        apply(ViewState.current());
        fitDayButtons();
    }

    return {
        TEXT_SIZES: TEXT_SIZES,
        READER_TEXT_SIZE: READER_TEXT_SIZE,
        wire: wire,
        colours: colours,
        setLayout: setLayout,
        stepTextSize: stepTextSize,
    };
}());
