// The archive's views (the overview, a speaker's page, a place's page)
// and the panel they stand in: in the framed list, in place of the day
// buttons, the filters and the chat, which stay as they were, out of sight
// (the chat is not drawn again and keeps its scroll position). A view
// opens on demand (the "Overview" button beside the search, the key O, a
// speaker's name in the chat) and closes with Esc or its Back button to
// exactly the view the reader came from: the chat, or the view before,
// with its scroll position, its list filters and sorting and the focus as
// they were.
//
// View state key `panel`: '' (none), 'overview', 'speaker:<id>',
// 'place:<id>'. Any choice of day, filter or query closes it.
//
// The views are given at `wire`: for each kind ('overview', 'speaker',
// 'place') an object { title(key, context) -> text, render(body, context,
// key) }. A view's figures are those of the selection in force: the whole
// archive, or what the filters and the search narrow it to.
var ArchivePanel = (function () {
    'use strict';

    var KINDS = /^(overview|speaker:.+|place:.+)$/;
    var KEPT_VIEWS = 6;   // rendered views kept for a return

    ViewState.define('panel', '', function (value) {
        var text = value === null || value === undefined ? '' : String(value);
        return KINDS.test(text) ? text : '';
    }, ['day', 'location', 'player', 'query', 'line', 'scene']);

    var list = null;       // the list panel (.players_list)
    var panel = null;      // the panel element
    var parts = {};        // its bar, title, subtitle, body, tip, buttons
    var views = {};        // kind -> view
    var selection = null;  // function () -> { index, location, player, query } or null before the tables are in
    var openLine = null;   // function (record index, { scene }) -> shows a line in the chat
    var kept = [];         // rendered views: { key, element, scrollY, focus (a data-way or null) }
    var trail = [];        // the panel values the reader came from, the last on top
    var chat_place = null; // { scrollY, focus } of the page when the panel opened over the chat
    var shown_key = null;  // what the body shows now
    var shown_place = null; // where the reader stood in it when the panel closed
    var comes_back = null; // the panel value a step of Back or Forward brings back
    var showing = '';      // the panel value on show (the view state may be ahead of it)

    function kindOf(value) {
        var at = value.indexOf(':');
        return at < 0 ? { kind: value, key: '' } : { kind: value.slice(0, at), key: value.slice(at + 1) };
    }

    function isOpen() {
        return ViewState.current().panel !== '';
    }

    // ---- The selection and its description ---------------------------------

    // What a view counts, in words.
    function describe(chosen, total) {
        var index = chosen.index;
        var parts_of = [];
        if (ChatSearch.foldQuery(chosen.query) !== '') parts_of.push('that hold \u201c' + chosen.query + '\u201d');
        if (chosen.location !== null) {
            var place = ArchiveFigures.placeNumber(index, chosen.location.key);
            parts_of.push('in ' + (place < 0 ? 'place ' + chosen.location.key : ArchiveFigures.placeByNumber(index, place).name));
        }
        if (chosen.player !== null) {
            var speaker = ArchiveFigures.speakerNumber(index, chosen.player.key);
            parts_of.push('from ' + (speaker < 0 ? 'speaker ' + chosen.player.key : ArchiveFigures.speakerByNumber(index, speaker).name));
        }
        var count = ChatCounts.format(total) + (total === 1 ? ' line' : ' lines');
        if (parts_of.length === 0) return 'All ' + count + ' of the ten days.';
        return 'The ' + count + ' ' + parts_of.join(', ') + ', across the ten days.';
    }

    // The context a view renders in, or null before the tables are in.
    function contextOf(state) {
        var chosen = selection();
        if (chosen === null) return null;
        var figures_selection = ArchiveFigures.selection(chosen.index, chosen.location, chosen.player, chosen.query);
        return {
            index: chosen.index, state: state, selection: figures_selection,
            description: describe(chosen, figures_selection.records.length),
        };
    }

    // ---- Showing ---------------------------------------------------------

    function build() {
        panel = document.createElement('section');
        panel.id = 'archive_panel';
        panel.hidden = true;
        // It stands in place of the rest of the page's controls: a modal
        // dialog to assistive technology, with the focus kept inside.
        panel.setAttribute('role', 'dialog');
        panel.setAttribute('aria-modal', 'true');
        panel.setAttribute('aria-labelledby', 'archive_panel_title');
        panel.innerHTML = '<div class="panel_inner"><div class="panel_bar">' +
            '<button type="button" class="panel_button panel_back" data-way="back">\u2039 Back</button>' +
            '<button type="button" class="panel_button panel_overview" data-way="overview">Overview</button>' +
            '<h2 id="archive_panel_title" tabindex="-1"></h2>' +
            '<button type="button" class="panel_button panel_close" data-way="close" aria-label="Close: back to the chat">Close \u00d7</button>' +
            '</div><p class="panel_selection"></p><div class="panel_body"></div></div>' +
            '<div class="chart_tip" aria-hidden="true" hidden></div>';
        list.appendChild(panel);
        parts.inner = panel.querySelector('.panel_inner');
        // The list panel grows to the view's height, so the frame holds it.
        if (typeof ResizeObserver === 'function') new ResizeObserver(fitList).observe(parts.inner);
        parts.title = panel.querySelector('h2');
        parts.selection = panel.querySelector('.panel_selection');
        parts.body = panel.querySelector('.panel_body');
        parts.back = panel.querySelector('.panel_back');
        parts.overview = panel.querySelector('.panel_overview');
        parts.tip = panel.querySelector('.chart_tip');
        panel.addEventListener('click', function (event) {
            var way = event.target.closest ? event.target.closest('[data-way]') : null;
            if (way === null || !panel.contains(way)) return;
            event.preventDefault();
            follow(way.getAttribute('data-way'));
        });
        SvgChart.behave(panel, parts.tip, function (way) { follow(way); });
    }

    function fitList() {
        if (panel.hidden) return;
        var height = Math.ceil(parts.inner.getBoundingClientRect().height) + 'px';
        if (list.style.minHeight !== height) list.style.minHeight = height;
    }

    // The title of a panel value (for the Back button's name).
    function titleOf(value, context) {
        if (value === '') return 'the chat';
        var which = kindOf(value);
        var view = views[which.kind];
        return view ? view.title(which.key, context) : value;
    }

    // What has the focus in the panel, as a way to find it again.
    function focusedWay() {
        var focus = document.activeElement;
        if (focus === null || panel === null || !panel.contains(focus)) return null;
        if (focus.hasAttribute('data-way')) return { way: focus.getAttribute('data-way') };
        if (focus.id) return { id: focus.id };
        if (focus.hasAttribute('data-focus')) return { focus: focus.getAttribute('data-focus') };
        return null;
    }

    function findFocus(where) {
        if (where === null) return null;
        var found = null;
        if (where.way) {
            found = parts.body.querySelector('[data-way="' + CSS.escape(where.way) + '"]') || panel.querySelector('.panel_bar [data-way="' + CSS.escape(where.way) + '"]');
        } else if (where.id) {
            found = document.getElementById(where.id);
        } else if (where.focus) {
            found = parts.body.querySelector('[data-focus="' + CSS.escape(where.focus) + '"]');
        }
        return found;
    }

    // Where the reader stands in the view on show: the page's scroll
    // position and the focus (while the panel is hidden: where they stood
    // when it closed).
    function placeOfShown() {
        return panel.hidden ? shown_place : { scrollY: window.scrollY, focus: focusedWay() };
    }

    // Keeps what the body shows, and where the reader stood in it, for a
    // return to it.
    function keepShown() {
        if (shown_key === null) return;
        var element = parts.body.firstElementChild;
        kept = kept.filter(function (view) { return view.key !== shown_key; });
        if (element !== null) {
            kept.push({ key: shown_key, element: element, place: placeOfShown() });
            if (kept.length > KEPT_VIEWS) kept.shift();
        }
        parts.body.textContent = '';
        shown_key = null;
        shown_place = null;
    }

    // Draws a view into a new element: what the first screen shows at once,
    // the rest (a view's render may return a function that adds it) in the
    // frame after the one that paints it; the panel is busy until then.
    function draw(which, context) {
        var element = document.createElement('div');
        element.className = 'panel_view panel_' + which.kind;
        if (context === null) {
            element.innerHTML = '<p class="panel_note">The chat is still loading; the figures come once it has.</p>';
            return element;
        }
        var rest = views[which.kind].render(element, context, which.key);
        if (typeof rest === 'function') {
            element.setAttribute('aria-busy', 'true');
            requestAnimationFrame(function () {
                requestAnimationFrame(function () {
                    rest();
                    element.removeAttribute('aria-busy');
                    if (element.parentNode === parts.body) fitList();
                });
            });
        }
        return element;
    }

    // Shows the panel value of the state; `returning` when the reader goes
    // back to it (by Back, Forward or Esc): the view comes back as it was
    // left, with its scroll position and focus.
    function show(state, returning) {
        var which = kindOf(state.panel);
        var context = contextOf(state);
        var key = state.panel + '\u0000' + (context === null ? '' : context.selection.key);
        var from = trail.length > 0 ? trail[trail.length - 1] : '';
        parts.back.setAttribute('aria-label', 'Back to ' + titleOf(from, context));
        parts.overview.hidden = which.kind === 'overview';
        var place = key === shown_key ? placeOfShown() : null;
        if (key !== shown_key) {
            // The tip of a mark the reader followed goes with its view.
            parts.tip.hidden = true;
            keepShown();
            parts.title.textContent = context === null ? 'The archive' : views[which.kind].title(which.key, context);
            parts.selection.textContent = context === null ? '' : context.description;
            var again = kept.filter(function (k) { return k.key === key; })[0];
            if (again) {
                kept = kept.filter(function (k) { return k !== again; });
                place = again.place;
                parts.body.appendChild(again.element);
            } else {
                parts.body.appendChild(draw(which, context));
            }
            shown_key = key;
        }
        panel.hidden = false;
        fitList();
        if (!returning) place = null;
        if (place) window.scrollTo(window.scrollX, place.scrollY);
        else if (panel.getBoundingClientRect().top < 0) panel.scrollIntoView({ block: 'start' });
        var focus = place ? findFocus(place.focus) : null;
        (focus || parts.title).focus({ preventScroll: true });
    }

    function open(state, returning) {
        chat_place = { scrollY: window.scrollY, focus: document.activeElement };
        list.classList.add('panel_open');
        show(state, returning);
    }

    // The view stays in the panel, out of sight, for a return to it.
    function close() {
        shown_place = placeOfShown();
        panel.hidden = true;
        list.classList.remove('panel_open');
        list.style.minHeight = '';
        parts.tip.hidden = true;
        if (chat_place !== null) {
            window.scrollTo(window.scrollX, chat_place.scrollY);
            var focus = chat_place.focus;
            if (focus && focus.isConnected && focus !== document.body && typeof focus.focus === 'function') focus.focus({ preventScroll: true });
            chat_place = null;
        }
    }

    function follow(way) {
        if (way === 'back') return back();
        if (way === 'close') {
            ViewState.change({ panel: '' });
            return true;
        }
        if (way === 'overview' || /^(speaker|place):/.test(way)) {
            ViewState.change({ panel: way });
            return true;
        }
        var line = /^(line|scene):(\d+)$/.exec(way);
        if (line !== null) {
            openLine(Number(line[2]), { scene: line[1] === 'scene' });
            return true;
        }
        var speaker = /^lines:(.+)$/.exec(way);
        if (speaker !== null) return readAllLines(speaker[1]);
        var day = /^day:(\d+)$/.exec(way);
        if (day !== null) {
            ViewState.change({ day: Number(day[1]) });
            return true;
        }
        return false;
    }

    // A speaker's lines across the ten days: the list of all days' hits for
    // the query from:"Name" (their most used name), the filters off.
    function readAllLines(key) {
        var context = contextOf(ViewState.current());
        if (context === null) return false;
        var number = ArchiveFigures.speakerNumber(context.index, key);
        if (number < 0) return false;
        var name = ArchiveFigures.speakerByNumber(context.index, number).name.replace(/"/g, ' ').replace(/\s+/g, ' ').trim();
        ViewState.change({ query: 'from:"' + name + '"', location: '0', player: '0', results: true });
        return true;
    }

    // Back to where the reader came from: the view before, or the chat.
    function back() {
        ViewState.change({ panel: trail.length > 0 ? trail[trail.length - 1] : '' });
        return true;
    }

    function follow_state(state, previous, named) {
        if (!named.panel && !(state.panel !== '' && (named.day || named.location || named.player || named.query))) return;
        showing = state.panel;
        if (state.panel === '') {
            trail = [];
            if (previous.panel !== '') close();
            return;
        }
        var returning = comes_back === state.panel;
        comes_back = null;
        if (previous.panel === '') {
            trail = [];
            open(state, returning);
            return;
        }
        if (state.panel !== previous.panel) {
            if (trail.length > 0 && trail[trail.length - 1] === state.panel) {
                trail.pop();
                returning = true;
            } else {
                trail.push(previous.panel);
            }
        }
        show(state, returning);
    }

    // ---- Keys --------------------------------------------------------------

    // The controls Tab stops at in the panel, in order.
    function tabStops() {
        return Array.prototype.filter.call(panel.querySelectorAll('button, input, select, textarea, [tabindex="0"]'), function (element) {
            return !element.disabled && element.getClientRects().length > 0;
        });
    }

    // Tab and Shift+Tab go round the panel's controls.
    function keepFocusIn(event, focus) {
        var stops = tabStops();
        if (stops.length === 0) return false;
        var inside = focus !== null && panel.contains(focus);
        var at = stops.indexOf(focus);
        var to = null;
        if (!inside) to = event.shiftKey ? stops[stops.length - 1] : stops[0];
        else if (!event.shiftKey && at === stops.length - 1) to = stops[0];
        else if (event.shiftKey && (at === 0 || focus === parts.title)) to = stops[stops.length - 1];
        if (to === null) return false;
        event.preventDefault();
        to.focus();
        return true;
    }

    var WAITING_KEYS = /^(ArrowLeft|ArrowRight|ArrowUp|ArrowDown|Home|End|PageUp|PageDown|Enter| |\/)$/;

    function onKey(event, context) {
        if (!PageKeys.plain(event)) return false;
        var overview_key = event.key === 'o' || event.key === 'O';
        if (!isOpen()) {
            if (!overview_key || context.typing) return false;
            event.preventDefault();
            ViewState.change({ panel: 'overview' });
            return true;
        }
        if (event.key === 'Tab') return keepFocusIn(event, context.focus);
        if (event.key === 'Escape') {
            // A filter field with text is emptied first.
            var focus = context.focus;
            if (focus && panel.contains(focus) && PageKeys.isTextField(focus) && focus.value !== '') return false;
            event.preventDefault();
            back();
            return true;
        }
        if (overview_key && !context.typing) {
            event.preventDefault();
            if (ViewState.current().panel !== 'overview') ViewState.change({ panel: 'overview' });
            return true;
        }
        // The chat's and the days' keys wait while a view stands in their place.
        return WAITING_KEYS.test(event.key);
    }

    // ---- Wiring --------------------------------------------------------------

    // Wires the panel into the list panel `element`, with the "Overview"
    // button beside the search field. options: { views: { overview,
    // speaker, place }, selection() -> { index, location, player, query }
    // (DayIndex filters) or null, openLine(record index, { scene }) }.
    function wire(element, options) {
        list = element;
        views = options.views;
        selection = options.selection;
        openLine = options.openLine;
        build();
        var search = document.getElementById('search');
        if (search !== null) {
            var button = document.createElement('button');
            button.type = 'button';
            button.id = 'overview_button';
            button.className = 'panel_button';
            button.textContent = 'Overview';
            button.title = 'The archive at a glance: who, where and when (O)';
            button.setAttribute('aria-keyshortcuts', 'O');
            button.addEventListener('click', function () { ViewState.change({ panel: 'overview' }); });
            // Beside the field, the search's count after it.
            var beside = document.createElement('span');
            beside.className = 'beside_search';
            beside.appendChild(button);
            var total = document.getElementById('search_total');
            if (total !== null && total.parentNode === search.parentNode) beside.appendChild(total);
            search.parentNode.insertBefore(beside, search.nextSibling);
        }
        PageKeys.add(7, onKey);
        // Back and Forward bring a view back as it was left: kept views
        // hold their lists, and their scroll position and focus come back.
        ViewHistory.register('archive', {
            save: function () { return showing !== '' ? showing : null; },
            restore: function (panel_value) { comes_back = panel_value; },
        });
        ViewState.subscribe(follow_state);
    }

    // The tables have come in: a view shown meanwhile is drawn with them.
    function refresh() {
        if (!isOpen() || panel === null) return;
        shown_key = null;
        parts.body.textContent = '';
        show(ViewState.current(), false);
    }

    // Drops the views kept for a return (for measuring what they cost).
    function forget() {
        kept = [];
        if (panel !== null && panel.hidden) {
            parts.body.textContent = '';
            shown_key = null;
            shown_place = null;
        }
    }

    // Opens a speaker's page (from a name in the chat).
    function openSpeaker(key) {
        ViewState.change({ panel: 'speaker:' + key });
    }

    return { wire: wire, refresh: refresh, openSpeaker: openSpeaker, isOpen: isOpen, follow: follow, forget: forget };
}());
