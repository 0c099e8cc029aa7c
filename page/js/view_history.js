// Back and Forward over the reader's views. Every change of the view state
// that changes what is shown (day, filters, query, an opened line, a view
// of another module) is a step in the engine's own session history
// (pushState with the page's own address; popstate brings a step back), so
// that the engine's Back and Forward (WebView2's Alt+Left, the mouse's back
// button, which the window passes on in WebKitGTK) work as well as the
// page's keys (Alt+Left, Alt+Right) and its two controls. A query being
// typed is one step: while it only grows or shrinks, the step is updated.
//
// Each view that has a place of its own (the chat's scroll position, a
// list's) registers to be asked for it when the reader leaves a step and
// told of it before a step comes back:
//
//   ViewHistory.register('chat', { save: () => anchor, restore: (anchor or null) => ... })
//
// `restore` is called before the view state changes back, so that the
// drawing that follows stands where the reader left it. The places live in
// memory: a reload starts afresh, as the page does.
var ViewHistory = (function () {
    'use strict';

    // Tells this page's steps from those of a page loaded before a reload.
    var SESSION = Date.now().toString(36) + '.' + Math.floor(Math.random() * 1e9).toString(36);

    var views = [];      // { name, save, restore }
    var steps = [0];     // the step ids of this page, in session history order
    var at = 0;          // the current step's position in steps
    var places = {};     // step id -> { view name: place }
    var next_id = 1;
    var restoring = false;
    var typing = false;  // the current step is a query being typed
    var controls = null; // { box, back, forward }, made when first needed
    var left_out = {};   // keys of the view state that are no part of a view (the look)

    function register(name, view) {
        views.push({ name: name, save: view.save, restore: view.restore });
    }

    function stateOf(step, view) {
        return { viewer: SESSION, step: step, view: Object.assign({}, view) };
    }

    function saveAll() {
        var saved = {};
        views.forEach(function (view) {
            try {
                saved[view.name] = view.save();
            } catch (error) {
                saved[view.name] = null;
            }
        });
        return saved;
    }

    // Keys of the view state that are no step of their own and that a step
    // coming back leaves as they are: the reader's look, say.
    function leaveOut(keys) {
        keys.forEach(function (key) { left_out[key] = true; });
    }

    function sameView(a, b) {
        var keys = Object.keys(a);
        for (var i = 0; i < keys.length; i++) if (!left_out[keys[i]] && a[keys[i]] !== b[keys[i]]) return false;
        return true;
    }

    // Whether nothing but the query changed.
    function queryOnly(state, previous) {
        return state.query !== previous.query && Object.keys(state).every(function (key) {
            return key === 'query' || left_out[key] || state[key] === previous[key];
        });
    }

    // Whether a change goes on typing the query of the step before: one
    // query the start of the other, neither empty.
    function typedOn(state, previous) {
        var a = previous.query;
        var b = state.query;
        return queryOnly(state, previous) && a !== '' && b !== '' && (a.indexOf(b) === 0 || b.indexOf(a) === 0);
    }

    function onChange(state, previous) {
        if (restoring || sameView(state, previous)) return;
        places[steps[at]] = saveAll();
        try {
            if (typing && typedOn(state, previous)) {
                window.history.replaceState(stateOf(steps[at], state), '');
            } else {
                var id = next_id++;
                steps = steps.slice(0, at + 1).concat([id]);
                at = steps.length - 1;
                window.history.pushState(stateOf(id, state), '');
            }
        } catch (error) {
            // The engine refused (too many calls in a short time): the step
            // is not kept, the view stands as chosen.
        }
        // A query typed into may go on being typed in the same step.
        typing = queryOnly(state, previous) && state.query !== '';
        showControls();
    }

    function onPop(event) {
        var entry = event.state;
        if (entry === null || typeof entry !== 'object' || entry.viewer !== SESSION || typeof entry.view !== 'object') return;
        places[steps[at]] = saveAll();
        var position = steps.indexOf(entry.step);
        if (position < 0) {
            steps.push(entry.step);
            position = steps.length - 1;
        }
        at = position;
        typing = false;
        var kept = places[entry.step] || {};
        var patch = {};
        // Only what differs: a step that differs from this one in a view
        // of its own (such as the archive's overview) leaves the chat as it
        // stands underneath, scroll position and all.
        var now = ViewState.current();
        Object.keys(entry.view).forEach(function (key) {
            if (ViewState.has(key) && !left_out[key] && now[key] !== entry.view[key]) patch[key] = entry.view[key];
        });
        restoring = true;
        try {
            views.forEach(function (view) { view.restore(kept[view.name] || null); });
            ViewState.change(patch);
        } finally {
            restoring = false;
        }
        showControls();
    }

    function canGoBack() {
        return at > 0;
    }

    function canGoForward() {
        return at < steps.length - 1;
    }

    // The step before and after; nothing beyond the page's own steps.
    function back() {
        if (canGoBack()) window.history.back();
    }

    function forward() {
        if (canGoForward()) window.history.forward();
    }

    // Alt+Left and Alt+Right, wherever the focus is.
    function onKey(event) {
        if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
        if (event.key === 'ArrowLeft') back();
        else if (event.key === 'ArrowRight') forward();
        else return false;
        event.preventDefault();
        return true;
    }

    // The two controls show once there is a step to go to.
    function showControls() {
        if (controls === null) {
            if (!canGoBack() && !canGoForward()) return;
            controls = makeControls();
            if (controls === null) return;
        }
        controls.back.disabled = !canGoBack();
        controls.forward.disabled = !canGoForward();
        controls.box.hidden = !canGoBack() && !canGoForward();
    }

    var place_of_controls = null; // the element the controls stand in

    function makeControls() {
        if (place_of_controls === null) return null;
        var box = document.createElement('div');
        box.id = 'view_steps';
        box.setAttribute('role', 'group');
        box.setAttribute('aria-label', 'Views');
        var make = function (text, title, act) {
            var button = document.createElement('button');
            button.type = 'button';
            button.textContent = text;
            button.title = title;
            button.addEventListener('click', act);
            box.appendChild(button);
            return button;
        };
        var made = {
            box: box,
            back: make('\u25c0 Back', 'The view before (Alt+Left)', back),
            forward: make('Forward \u25b6', 'The view after (Alt+Right)', forward),
        };
        place_of_controls.classList.add('steps_cell');
        place_of_controls.appendChild(box);
        return made;
    }

    // Wires Back and Forward: the page's first view is the first step;
    // `element` is where the two controls stand (made when first needed).
    // Call before anything that redraws on a change subscribes, so that the
    // views are asked for their places while they still show the step left.
    function wire(element) {
        place_of_controls = element || null;
        try {
            window.history.replaceState(stateOf(0, ViewState.current()), '');
        } catch (error) {
            // No session history: Back and Forward stay with the engine.
        }
        ViewState.subscribe(onChange);
        window.addEventListener('popstate', onPop);
        PageKeys.add(5, onKey);
    }

    return { wire: wire, register: register, leaveOut: leaveOut, back: back, forward: forward, canGoBack: canGoBack, canGoForward: canGoForward };
}());
