// What the page keeps for the reader between starts (the look chosen, the
// place last read, the kept lines): named records in the web engine's local
// storage, which lives in the program's profile folder. Each record carries
// the version of its form; a record that cannot be read, of another version,
// too long, or that its reader's check refuses counts as absent, and the next
// write replaces it. Storage that the engine refuses (full, switched off)
// loses the write and nothing else.
var ReaderStore = (function () {
    'use strict';

    var PREFIX = 'solmerand.';
    var VERSION = 1;
    // Longer than anything the page writes (a thousand kept lines with
    // notes): a longer text is none of ours, and is not parsed.
    var MAX_CHARS = 1000000;

    function storage() {
        try {
            return window.localStorage || null;
        } catch (error) {
            return null; // storage switched off for this origin
        }
    }

    // The value stored under `name`, as `check(value)` returns it; null when
    // there is none, it cannot be read, or `check` returns null or throws.
    function read(name, check) {
        var store = storage();
        if (store === null) return null;
        var text;
        try {
            text = store.getItem(PREFIX + name);
        } catch (error) {
            return null;
        }
        if (typeof text !== 'string' || text.length > MAX_CHARS) return null;
        var record;
        try {
            record = JSON.parse(text);
        } catch (error) {
            return null;
        }
        if (record === null || typeof record !== 'object' || record.version !== VERSION || !('value' in record)) return null;
        try {
            var value = check(record.value);
            return value === undefined ? null : value;
        } catch (error) {
            return null;
        }
    }

    // Stores `value` (JSON data) under `name`; false when the engine refused.
    function write(name, value) {
        var store = storage();
        if (store === null) return false;
        try {
            store.setItem(PREFIX + name, JSON.stringify({ version: VERSION, value: value }));
            return true;
        } catch (error) {
            return false;
        }
    }

    function forget(name) {
        var store = storage();
        if (store === null) return;
        try {
            store.removeItem(PREFIX + name);
        } catch (error) {
            // nothing kept, nothing to forget
        }
    }

    // ---- Checks for the readers' own checks ---------------------------

    // A whole number from min to max, or null.
    function wholeIn(value, min, max) {
        return typeof value === 'number' && Math.floor(value) === value && value >= min && value <= max ? value : null;
    }

    // A text of at most max characters, or null.
    function textUpTo(value, max) {
        return typeof value === 'string' && value.length <= max ? value : null;
    }

    return { read: read, write: write, forget: forget, wholeIn: wholeIn, textUpTo: textUpTo, VERSION: VERSION };
}());
