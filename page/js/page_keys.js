// The page's keys: one keydown listener on the document that offers each
// key to the handlers added here, in the order of their priority (lower
// first), until one takes it. A handler gets the event and what has the
// focus ({ focus, typing: a text field or a select has it }), and returns
// true when it has taken the key.
var PageKeys = (function () {
    'use strict';

    var handlers = []; // { priority, handle }, by priority

    function isTextField(element) {
        if (element === null || element === undefined) return false;
        if (element.isContentEditable || element.nodeName === 'TEXTAREA') return true;
        if (element.nodeName !== 'INPUT') return false;
        return !/^(button|checkbox|color|file|hidden|image|radio|range|reset|submit)$/i.test(element.type);
    }

    // Whether a key comes without Alt, Ctrl or Meta.
    function plain(event) {
        return !event.altKey && !event.ctrlKey && !event.metaKey;
    }

    function onKey(event) {
        if (event.defaultPrevented) return;
        var focus = document.activeElement;
        var context = {
            focus: focus,
            typing: isTextField(focus) || (focus !== null && focus.nodeName === 'SELECT'),
        };
        for (var i = 0; i < handlers.length; i++) {
            if (handlers[i].handle(event, context)) return;
        }
    }

    function add(priority, handle) {
        if (handlers.length === 0) document.addEventListener('keydown', onKey);
        var at = 0;
        while (at < handlers.length && handlers[at].priority <= priority) at++;
        handlers.splice(at, 0, { priority: priority, handle: handle });
    }

    return { add: add, isTextField: isTextField, plain: plain };
}());
