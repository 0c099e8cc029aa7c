// What the reader has chosen, in one object: the day, the place and speaker
// filters and the search query, and whatever a view adds with `define`.
// Every change goes through `change`, which tells each subscriber, in the
// order they subscribed, the new state, the one before, and which keys the
// change named (a choice made again, such as a click on the day on show,
// names its key though the value stays).
//
// Values are held in one form: the day as a number, the filters as id texts
// ("0" for none), the query as the text typed.
//
// A key may depend on others (`resetBy`): a change that names one of them,
// and not the key itself, sets the key back to its value at start, and names
// it (unless it stood there already). An opened line, for instance, belongs
// to the day it was opened on.
var ViewState = (function () {
    'use strict';

    var normalizers = {
        day: function (value) { return Number(value); },
        location: filterValue,
        player: filterValue,
        query: function (value) { return value === null || value === undefined ? '' : String(value); },
    };
    var state = Object.freeze({ day: 12, location: '0', player: '0', query: '' });
    var subscribers = [];
    var initials = {};   // key -> value at start, for the keys with resetBy
    var resets = [];     // { key, by: [keys] }

    function filterValue(value) {
        var key = ChatRecord.idKey(value);
        return key === null ? '0' : key;
    }

    // Adds a key to the state, with its value at start and the function
    // that brings a given value into the held form; `resetBy`, when given,
    // lists the keys whose change sets this one back to its value at start.
    function define(key, initial, normalize, resetBy) {
        if (Object.prototype.hasOwnProperty.call(normalizers, key)) throw new Error('view state key defined twice: ' + key);
        normalizers[key] = normalize || function (value) { return value; };
        var next = Object.assign({}, state);
        next[key] = normalizers[key](initial);
        state = Object.freeze(next);
        if (resetBy && resetBy.length > 0) {
            initials[key] = next[key];
            resets.push({ key: key, by: resetBy.slice() });
        }
    }

    // Whether a key has been defined.
    function has(key) {
        return Object.prototype.hasOwnProperty.call(normalizers, key);
    }

    function current() {
        return state;
    }

    // Sets the keys of `patch` and tells the subscribers. Unknown keys are an
    // error: every key is defined before it is used.
    function change(patch) {
        var previous = state;
        var next = Object.assign({}, state);
        var named = {};
        Object.keys(patch).forEach(function (key) {
            if (!Object.prototype.hasOwnProperty.call(normalizers, key)) throw new Error('unknown view state key: ' + key);
            next[key] = normalizers[key](patch[key]);
            named[key] = true;
        });
        // In definition order, so that a reset may cause the next; a key
        // already at its value at start stays unnamed.
        resets.forEach(function (reset) {
            if (named[reset.key] || !reset.by.some(function (by) { return named[by]; })) return;
            if (next[reset.key] === initials[reset.key]) return;
            next[reset.key] = initials[reset.key];
            named[reset.key] = true;
        });
        state = Object.freeze(next);
        for (var i = 0; i < subscribers.length; i++) subscribers[i](state, previous, named);
        return state;
    }

    // subscriber(state, previous, named): named[key] is true for every key
    // the change named.
    function subscribe(subscriber) {
        subscribers.push(subscriber);
    }

    return { define: define, has: has, current: current, change: change, subscribe: subscribe };
}());
