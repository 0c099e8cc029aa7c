// The view on show saved as a file: plain text, Markdown, or a
// self-contained web page in the page's look. The page offers the file as an
// ordinary download (a Blob behind an <a download>); in the program the
// window asks where to save it and reports how it went through the shell's
// `download` event ({ name, outcome: "saved" | "cancelled" | "failed",
// path, message }), which the status line then says. In a browser the page
// cannot know: it says that it offered the file.
//
// Every format holds a heading, a line on the view's narrowing, and each
// line of the view as the reader sees it: "(place, clock) name: text" (an
// action without the colon); a line break in a text stays a line break. The
// list of all ten days' hits goes under a heading per day ("15 Nov. 1916 ·
// 12 lines").
var ViewExport = (function () {
    'use strict';

    var FORMATS = [
        { key: 'txt', label: 'Plain text (.txt)', type: 'text/plain;charset=utf-8' },
        { key: 'md', label: 'Markdown (.md)', type: 'text/markdown;charset=utf-8' },
        { key: 'html', label: 'Web page (.html)', type: 'text/html;charset=utf-8' },
    ];
    var BREAK = ChatRecord.BREAK;
    var URL_LIFETIME_MS = 120000; // the engine has read the file long before

    // { describe() -> view, groups() -> [{ day (null: the view's one day), count, markups }],
    //   colours() -> 'own' | 'legible' | 'dark' }
    var source = null;
    var say = function () {};
    var dialog = null;
    var shown_name = null;

    // ---- Reading a line -------------------------------------------------

    function partOf(node) {
        if (node.nodeType === 3) return node.data;
        if (node.nodeName === 'BR') return BREAK;
        return ChatRecord.textNodes(node).text;
    }

    // The HTML of a part: its text escaped, breaks and search marks kept.
    function htmlOf(node) {
        if (node.nodeType === 3) return ChatRecord.escapeMarkup(node.data).replace(/\u0001/g, '');
        if (node.nodeName === 'BR') return '<br>';
        var inner = Array.prototype.map.call(node.childNodes, htmlOf).join('');
        return node.nodeName === 'MARK' ? '<mark>' + inner + '</mark>' : inner;
    }

    // A line's markup (as the chat shows it) read into { colour (the style's
    // colour text, or null), before ("(place, clock) "), name, said, and
    // the same three as HTML }.
    function lineParts(markup) {
        var fragment = ChatRecord.parseFragment(markup);
        var line = fragment.querySelector('.chat_message') || fragment;
        var style = line.getAttribute ? line.getAttribute('style') : null;
        var colour = style === null ? null : (/^\s*color\s*:\s*([^;]*);?\s*$/i.exec(style) || [null, null])[1];
        var parts = { colour: colour, before: '', name: '', said: '', before_html: '', name_html: '', said_html: '' };
        var at = 'before';
        Array.prototype.forEach.call(line.childNodes, function (node) {
            if (node.nodeType === 1 && node.classList.contains('chat_name') && at === 'before') {
                parts.name = partOf(node);
                parts.name_html = htmlOf(node);
                at = 'said';
                return;
            }
            parts[at] += partOf(node);
            parts[at + '_html'] += htmlOf(node);
        });
        return parts;
    }

    // Carriage returns, form feeds and the like show as blanks on the page.
    function flat(text) {
        return text.replace(/[\r\n\f\v]/g, ' ');
    }

    // ---- The formats ----------------------------------------------------

    // A group's heading in the list of all ten days: "15 Nov. 1916 · 12 lines".
    function groupHeading(group) {
        return ViewTitle.dayText(group.day) + ' 1916 \u00b7 ' + ChatCounts.format(group.count) + (group.count === 1 ? ' line' : ' lines');
    }

    // One line per chat line; a line break in a text continues on the next
    // line, indented by four blanks. A day of the list of all days: its
    // heading, underlined, then its lines, then an empty line.
    function plainText(view, groups) {
        var out = [ViewTitle.heading(view), ViewTitle.about(view), ''];
        groups.forEach(function (group) {
            if (group.day !== null) {
                var heading = groupHeading(group);
                out.push(heading, heading.replace(/./g, '-'));
            }
            group.lines.forEach(function (parts) {
                out.push(flat(parts.before + parts.name + parts.said).split(BREAK).join('\n    '));
            });
            if (group.day !== null) out.push('');
        });
        return out.join('\n') + '\n';
    }

    // Every character that could start Markdown's inline syntax, escaped.
    function markdownInline(text) {
        return flat(text).replace(/[\\`*_[\]<>&~|#]/g, '\\$&');
    }

    // A text's lines after its first: what could open a block there
    // (a list, a heading underline) is escaped too.
    function markdownLines(text) {
        return markdownInline(text).split(BREAK).map(function (line, i) {
            if (i === 0) return line;
            return line.replace(/^(\s*)([-+=])/, '$1\\$2').replace(/^(\s*\d+)([.)])/, '$1\\$2');
        });
    }

    // A heading, the view's line, then each chat line as a paragraph: the
    // speaker's name in bold, a line break in a text as a hard break.
    function markdown(view, groups) {
        var out = ['# ' + markdownInline(ViewTitle.heading(view)), '', markdownInline(ViewTitle.about(view)), ''];
        groups.forEach(function (group) {
            if (group.day !== null) out.push('## ' + markdownInline(groupHeading(group)), '');
            group.lines.forEach(function (parts) { markdownLine(out, parts); });
        });
        return out.join('\n');
    }

    // A chat line as a paragraph of `out`.
    function markdownLine(out, parts) {
        var name = /^(\s*)(.*?)(\s*)$/.exec(flat(parts.name).split(BREAK).join(' '));
        var bold = name[2] === '' ? '' : '**' + markdownInline(name[2]) + '**';
        var text = markdownLines(parts.before).join('\\\n') + name[1] + bold + name[3] + markdownLines(parts.said).join('\\\n');
        out.push(text, '');
    }

    // The look of a saved page: the page's font and parchment, or the dark
    // ground, with the colours of the lines as the mode in force shows them.
    function pageStyle(dark) {
        var ground = dark ? '#1f1b16' : '#e8d7b2';
        return 'body { margin: 0; background: ' + ground + '; color: ' + (dark ? '#e6ddcb' : '#000000') + ';' +
            ' font-family: century-goldic, "Century Gothic", "URW Gothic", sans-serif; font-size: 15px; line-height: 1.45; }\n' +
            'main { max-width: 60em; margin: 0 auto; padding: 1.5em 2em; }\n' +
            'h1 { font-size: 1.5em; font-weight: normal; margin: 0 0 0.2em; }\n' +
            'h2 { font-size: 1.1em; font-weight: bold; margin: 1.5em 0 0.6em; padding-bottom: 1px; border-bottom: 1px solid #8c7a52; }\n' +
            '.about { margin: 0 0 1.5em; }\n' +
            '.chat_message { margin: 0 0 1em; }\n' +
            'mark { background: ' + (dark ? '#3f3414' : '#f2cf63') + '; color: inherit; }\n';
    }

    function webPage(view, groups, mode) {
        var dark = mode === 'dark';
        var grounds = dark ? ['#1f1b16', '#3f3414'] : ['#e8d7b2', '#f2cf63'];
        var title = ChatRecord.escapeMarkup(ViewTitle.heading(view));
        var out = [
            '<!DOCTYPE html>',
            '<html lang="en">',
            '<head>',
            '<meta charset="utf-8">',
            // Nothing in the file loads or runs anything.
            '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'">',
            '<title>' + title + '</title>',
            '<style>\n' + pageStyle(dark) + '</style>',
            '</head>',
            '<body>',
            '<main>',
            '<h1>' + title + '</h1>',
            '<p class="about">' + ChatRecord.escapeMarkup(ViewTitle.about(view)) + '</p>',
        ];
        groups.forEach(function (group) {
            if (group.day !== null) out.push('<h2>' + ChatRecord.escapeMarkup(groupHeading(group)) + '</h2>');
            group.lines.forEach(function (parts) { out.push(webLine(parts, mode, grounds)); });
        });
        out.push('</main>', '</body>', '</html>', '');
        return out.join('\n');
    }

    // A chat line in the colour the mode in force gives it.
    function webLine(parts, mode, grounds) {
        var colour = parts.colour === null ? null : LegibleColours.parse(parts.colour);
        var shown = colour === null ? null : (mode === 'own' ? LegibleColours.hex(colour) : LegibleColours.shownOn(parts.colour, grounds));
        return '<div class="chat_message"' + (shown === null ? '' : ' style="color: ' + shown + ';"') + '>' +
            flat(parts.before_html) + '<span class="chat_name">' + flat(parts.name_html) + '</span>' + flat(parts.said_html) + '</div>';
    }

    // The file of the view on show in a format ('txt', 'md', 'html'):
    // { name, type, text }.
    function file(format_key) {
        var format = FORMATS.filter(function (f) { return f.key === format_key; })[0];
        var view = source.describe();
        var total = 0;
        var groups = source.groups().map(function (group) {
            total += group.markups.length;
            return { day: group.day, count: group.count, lines: group.markups.map(lineParts) };
        });
        view = Object.assign({}, view, { count: total });
        var text;
        if (format.key === 'txt') text = plainText(view, groups);
        else if (format.key === 'md') text = markdown(view, groups);
        else text = webPage(view, groups, source.colours());
        return { name: ViewTitle.fileName(view, format.key), type: format.type, text: text };
    }

    // ---- Offering it ----------------------------------------------------

    function offer(format_key) {
        var made = file(format_key);
        var url = URL.createObjectURL(new Blob([made.text], { type: made.type }));
        var link = document.createElement('a');
        link.href = url;
        link.download = made.name;
        link.hidden = true;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, URL_LIFETIME_MS);
        shown_name = made.name;
        say(shell() ? 'Saving ' + made.name + '\u2026' : 'Offered ' + made.name + ' for download.');
        return made;
    }

    function shell() {
        return typeof window.__SHELL__ === 'object' && window.__SHELL__ !== null && typeof window.__SHELL__.event === 'object';
    }

    // The window's word on a download: the `download` event's payload said
    // in the status line.
    function report(payload) {
        if (payload === null || typeof payload !== 'object') return;
        var name = typeof payload.name === 'string' ? payload.name : shown_name;
        if (payload.outcome === 'saved') say('Saved ' + name + (typeof payload.path === 'string' ? ' as ' + payload.path : '') + '.');
        else if (payload.outcome === 'cancelled') say('Not saved: ' + name + ' (cancelled).');
        else if (payload.outcome === 'failed') say('Not saved: ' + name + (typeof payload.message === 'string' ? ': ' + payload.message : '') + '.');
    }

    function onDownload(message) {
        report(message ? message.payload : null);
    }

    function build() {
        dialog = PageDialog.create('save_dialog', 'Save the chat on show');
        var what = document.createElement('p');
        what.id = 'save_what';
        var choices = document.createElement('div');
        choices.className = 'save_choices';
        FORMATS.forEach(function (format) {
            var choice = document.createElement('button');
            choice.type = 'button';
            choice.setAttribute('data-format', format.key);
            choice.textContent = format.label;
            choice.addEventListener('click', function () {
                dialog.close();
                offer(format.key);
            });
            choices.appendChild(choice);
        });
        dialog.body.append(what, choices);
    }

    function open() {
        if (dialog === null) build();
        var view = source.describe();
        dialog.box.querySelector('#save_what').textContent = ViewTitle.heading(view) + ' \u2014 ' + ViewTitle.about(view);
        dialog.open();
    }

    function onKey(event) {
        if (!event.ctrlKey || event.altKey || event.metaKey || event.shiftKey || (event.key !== 's' && event.key !== 'S')) return false;
        event.preventDefault();
        open();
        return true;
    }

    // `from` gives the view: { describe(), groups(), colours() }; `tell`
    // shows a text in the status line.
    function wire(from, tell) {
        source = from;
        say = tell;
        PageKeys.add(30, onKey);
        if (shell() && typeof window.__SHELL__.event.listen === 'function') {
            window.__SHELL__.event.listen('download', onDownload).catch(function () { /* no events: the page cannot know */ });
        }
    }

    return { FORMATS: FORMATS, wire: wire, open: open, offer: offer, file: file, report: report };
}());
