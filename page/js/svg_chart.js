// The pictures of the archive's views, drawn as SVG markup: a heatmap (rows
// by columns of counts), bars standing up (one per day or hour) and bars
// lying down (a ranked list), in the page's colours. Each picture is
// readable as text: where its marks lead somewhere, each mark is a control
// with its figure in its name (one Tab stop per picture, the arrow keys go
// from mark to mark, Enter or Space follows it); where they do not, the
// picture is hidden from screen readers and a table of its figures stands
// beside it, out of sight. The figure of a mark also shows in a tip on hover
// and focus.
//
// Marks that lead somewhere carry `data-way`: what `behave` hands to its
// follow function. A mark's tip is its name (or its `data-tip`).
var SvgChart = (function () {
    'use strict';

    var HEAT_STOPS = [[241, 228, 192], [217, 168, 80], [163, 82, 28], [92, 26, 12]];
    var BAR_COLOUR = '#8a5a2b';
    var TEXT_COLOUR = '#2b2417';

    function escape(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    }

    function round(value) {
        return Math.round(value * 10) / 10;
    }

    // The heat colour of a share of the largest count (0 < share <= 1),
    // on a square-root scale so that quiet hours still show.
    function heatColour(share) {
        var at = Math.sqrt(Math.max(0, Math.min(1, share))) * (HEAT_STOPS.length - 1);
        var low = Math.min(HEAT_STOPS.length - 2, Math.floor(at));
        var f = at - low;
        var rgb = [0, 1, 2].map(function (c) {
            return Math.round(HEAT_STOPS[low][c] + (HEAT_STOPS[low + 1][c] - HEAT_STOPS[low][c]) * f);
        });
        return 'rgb(' + rgb.join(', ') + ')';
    }

    // A colour text that is safe in an attribute, or the bar colour.
    function safeColour(colour) {
        return /^#[0-9a-fA-F]{3,8}$/.test(colour) ? colour : BAR_COLOUR;
    }

    // A text cut to `length` characters, with an ellipsis when cut. A
    // closing qualifier in brackets, which tells apart places that share a
    // name ("Boiler Room (G deck, id 146)"), stays whole while the name
    // before it keeps a few letters: the name is cut instead.
    function cut(text, length) {
        if (text.length <= length) return text;
        var qualified = /^(.*\S) (\([^()]+\))$/.exec(text);
        if (qualified !== null && qualified[1].length > 4 && length - qualified[2].length - 2 >= 4) {
            return qualified[1].slice(0, length - qualified[2].length - 2).replace(/\s+$/, '') + '\u2026 ' + qualified[2];
        }
        return text.slice(0, length - 1) + '\u2026';
    }

    // What a mark carries: its name, its tip and where it leads.
    function markAttributes(item, role, first, extra_class) {
        var a = ' class="chart_item' + (extra_class ? ' ' + extra_class : '') + '" tabindex="' + (first ? '0' : '-1') + '" role="' + role + '" aria-label="' + escape(item.text) + '"';
        if (item.way) a += ' data-way="' + escape(item.way) + '"';
        return a;
    }

    // A table of a picture's figures, for screen readers: rows [head, value].
    function figureTable(caption, rows) {
        var body = rows.map(function (row) {
            return '<tr><th scope="row">' + escape(row[0]) + '</th><td>' + escape(row[1]) + '</td></tr>';
        }).join('');
        return '<table class="visually_hidden"><caption>' + escape(caption) + '</caption><tbody>' + body + '</tbody></table>';
    }

    // A heatmap: options { label (the picture's name), rows: [{ label }],
    // columns: [{ label }], cells: [[{ value, text, way, outside }]] by row,
    // max }. Each cell is a grid cell with its figure in its name; cells
    // with a `way` lead there.
    function heatmap(options) {
        var label_width = 60;
        var head = 18;
        var cell_w = 30;
        var cell_h = 21;
        var width = label_width + options.columns.length * cell_w;
        var height = head + options.rows.length * cell_h + 28;
        var out = '<svg class="chart_svg heatmap" role="grid" aria-label="' + escape(options.label) + '" width="' + width +
            '" height="' + height + '" viewBox="0 0 ' + width + ' ' + height + '" data-grid="1">';
        out += '<g aria-hidden="true" class="chart_axis">';
        options.columns.forEach(function (column, c) {
            out += '<text x="' + (label_width + c * cell_w + cell_w / 2) + '" y="' + (head - 6) + '" text-anchor="middle">' + escape(column.label) + '</text>';
        });
        out += '</g>';
        var first = true;
        options.rows.forEach(function (row, r) {
            var y = head + r * cell_h;
            out += '<g role="row"><text role="rowheader" class="chart_axis" x="' + (label_width - 8) + '" y="' + (y + cell_h / 2 + 4) +
                '" text-anchor="end">' + escape(row.label) + '</text>';
            options.cells[r].forEach(function (cell, c) {
                var fill = cell.outside ? 'none' : cell.value > 0 ? heatColour(cell.value / options.max) : '#f6eed8';
                out += '<rect' + markAttributes(cell, 'gridcell', first, cell.outside ? 'outside' : '') + ' data-row="' + r + '" data-col="' + c + '" x="' + (label_width + c * cell_w + 1) +
                    '" y="' + (y + 1) + '" width="' + (cell_w - 2) + '" height="' + (cell_h - 2) + '" rx="2" fill="' + fill + '"></rect>';
                first = false;
            });
            out += '</g>';
        });
        // The scale, from no line to the largest count.
        var scale_y = head + options.rows.length * cell_h + 10;
        out += '<g aria-hidden="true" class="chart_axis"><text x="' + (label_width - 8) + '" y="' + (scale_y + 10) + '" text-anchor="end">fewer</text>';
        for (var s = 0; s < 8; s++) {
            var share = s === 0 ? 0 : s / 7;
            out += '<rect x="' + (label_width + s * 22) + '" y="' + scale_y + '" width="20" height="12" rx="2" fill="' +
                (share === 0 ? '#f6eed8' : heatColour(share)) + '"></rect>';
        }
        out += '<text x="' + (label_width + 8 * 22 + 4) + '" y="' + (scale_y + 10) + '">more lines (at most ' + escape(ChatCounts.format(options.max)) + ')</text></g>';
        return out + '</svg>';
    }

    // Bars standing up, one per item: options { label, items: [{ label
    // (under the bar), value, text (its name and tip), way }], width,
    // height, labelEvery (label every n-th bar) }. With no item leading
    // anywhere the picture is hidden from screen readers, and a table of
    // its figures stands beside it.
    function columns(options) {
        var width = options.width;
        var height = options.height;
        var bottom = 18;
        var top = 14;
        var items = options.items;
        var step = width / items.length;
        var max = Math.max.apply(null, items.map(function (item) { return item.value; }).concat([1]));
        var interactive = items.some(function (item) { return item.way; });
        var every = options.labelEvery || 1;
        var out = '<svg class="chart_svg" width="' + width + '" height="' + height + '" viewBox="0 0 ' + width + ' ' + height + '"' +
            (interactive ? ' role="group" aria-label="' + escape(options.label) + '"' : ' aria-hidden="true" focusable="false"') + '>';
        out += '<line class="chart_base" x1="0" x2="' + width + '" y1="' + (height - bottom) + '" y2="' + (height - bottom) + '"></line>';
        var texts = '';
        var first = true;
        items.forEach(function (item, k) {
            var h = item.value > 0 ? Math.max(1, (height - bottom - top) * item.value / max) : 0;
            var x = k * step;
            var inner = '<rect class="bar_hit" x="' + round(x) + '" y="0" width="' + round(step) + '" height="' + height + '"></rect>' +
                '<rect class="bar" x="' + round(x + step * 0.15) + '" y="' + round(height - bottom - h) + '" width="' + round(step * 0.7) +
                '" height="' + round(h) + '" fill="' + BAR_COLOUR + '"></rect>';
            if (k % every === 0) {
                texts += '<text class="chart_axis" x="' + round(x + step / 2) + '" y="' + (height - 5) + '" text-anchor="middle">' + escape(item.label) + '</text>';
            }
            if (step >= 30 && item.value > 0) {
                texts += '<text class="chart_value" x="' + round(x + step / 2) + '" y="' + round(height - bottom - h - 3) + '" text-anchor="middle">' +
                    escape(ChatCounts.format(item.value)) + '</text>';
            }
            out += mark(item, inner, interactive, first);
            if (item.way) first = false;
        });
        out += '<g aria-hidden="true">' + texts + '</g></svg>';
        if (!interactive) out += figureTable(options.label, items.map(function (item) { return [item.label, ChatCounts.format(item.value)]; }));
        return out;
    }

    // A mark of a bar picture: a control when it leads somewhere, in a
    // picture of controls a figure with its name, else a shape with a tip.
    // The texts drawn over the marks stand apart from them (hidden from
    // screen readers), so that each mark's name is its figure alone.
    function mark(item, inner, interactive, first) {
        if (item.way) return '<g' + markAttributes(item, 'link', first) + '>' + inner + '</g>';
        if (interactive) return '<g class="chart_mark" role="img" aria-label="' + escape(item.text) + '" data-tip="' + escape(item.text) + '">' + inner + '</g>';
        return '<g class="chart_mark" data-tip="' + escape(item.text) + '">' + inner + '</g>';
    }

    // Bars lying down, a ranked list: options { label, items: [{ label,
    // value, text, way, colour (a dot before the label) }], width }.
    function ranking(options) {
        var width = options.width;
        var row = 21;
        var name_width = 168;
        var items = options.items;
        var height = Math.max(1, items.length) * row + 4;
        var max = Math.max.apply(null, items.map(function (item) { return item.value; }).concat([1]));
        var bar_room = width - name_width - 52;
        var out = '<svg class="chart_svg" role="group" aria-label="' + escape(options.label) + '" width="' + width + '" height="' + height +
            '" viewBox="0 0 ' + width + ' ' + height + '">';
        var texts = '';
        items.forEach(function (item, k) {
            var y = 2 + k * row;
            var w = Math.max(1, bar_room * item.value / max);
            var inner = '<rect class="bar_hit" x="0" y="' + y + '" width="' + width + '" height="' + row + '"></rect>';
            if (item.colour) {
                inner += '<circle cx="6" cy="' + (y + row / 2) + '" r="4.5" fill="' + safeColour(item.colour) + '" stroke="#2b2417" stroke-width="0.6"></circle>';
            }
            inner += '<rect class="bar" x="' + name_width + '" y="' + (y + 4) + '" width="' + round(w) + '" height="' + (row - 8) + '" fill="' + BAR_COLOUR + '"></rect>';
            texts += '<text class="chart_label" x="' + (item.colour ? 15 : 0) + '" y="' + (y + row / 2 + 4) + '">' + escape(cut(item.label, item.colour ? 25 : 27)) + '</text>' +
                '<text class="chart_value" x="' + round(name_width + w + 4) + '" y="' + (y + row / 2 + 4) + '">' + escape(ChatCounts.format(item.value)) + '</text>';
            out += mark(item, inner, true, k === 0);
        });
        return out + '<g aria-hidden="true">' + texts + '</g></svg>';
    }

    // Two shares side by side in one bar, such as actions and speech:
    // parts [{ label, value, colour }]. A picture with its figures in its
    // name.
    function split(label, parts, width) {
        var total = parts.reduce(function (sum, part) { return sum + part.value; }, 0) || 1;
        var x = 0;
        var text = label + ': ' + parts.map(function (part) {
            return part.label + ' ' + ChatCounts.format(part.value) + ' (' + Math.round(100 * part.value / total) + ' %)';
        }).join(', ');
        var out = '<svg class="chart_svg" role="img" aria-label="' + escape(text) + '" width="' + width + '" height="16" viewBox="0 0 ' + width + ' 16">';
        parts.forEach(function (part) {
            var w = width * part.value / total;
            out += '<rect x="' + round(x) + '" y="2" width="' + round(w) + '" height="12" fill="' + part.colour + '"></rect>';
            x += w;
        });
        return out + '</svg>';
    }

    // ---- Behaviour --------------------------------------------------------

    function marksOf(item) {
        var svg = item.closest('svg');
        return svg === null ? [] : Array.prototype.slice.call(svg.querySelectorAll('.chart_item[tabindex]'));
    }

    // The mark an arrow key leads to from `item`, or null.
    function target(item, key) {
        var marks = marksOf(item);
        var at = marks.indexOf(item);
        if (item.hasAttribute('data-row')) {
            var row = Number(item.getAttribute('data-row'));
            var col = Number(item.getAttribute('data-col'));
            var find = function (r, c) {
                return marks.filter(function (m) { return Number(m.getAttribute('data-row')) === r && Number(m.getAttribute('data-col')) === c; })[0] || null;
            };
            var last_col = marks.reduce(function (most, m) { return Math.max(most, Number(m.getAttribute('data-col'))); }, 0);
            if (key === 'ArrowRight') return find(row, col + 1);
            if (key === 'ArrowLeft') return find(row, col - 1);
            if (key === 'ArrowDown') return find(row + 1, col);
            if (key === 'ArrowUp') return find(row - 1, col);
            if (key === 'Home') return find(row, 0);
            if (key === 'End') return find(row, last_col);
            return null;
        }
        if (key === 'ArrowRight' || key === 'ArrowDown') return marks[at + 1] || null;
        if (key === 'ArrowLeft' || key === 'ArrowUp') return marks[at - 1] || null;
        if (key === 'Home') return marks[0] || null;
        if (key === 'End') return marks[marks.length - 1] || null;
        return null;
    }

    // Makes `item` its picture's one Tab stop.
    function rove(item) {
        marksOf(item).forEach(function (mark) {
            var stop = mark === item ? '0' : '-1';
            if (mark.getAttribute('tabindex') !== stop) mark.setAttribute('tabindex', stop);
        });
    }

    // Wires the pictures under `root` (now and later): the keys and the tip;
    // follow(way, element) runs when a mark that leads somewhere is chosen.
    // `tip` is the element that shows a mark's figure.
    function behave(root, tip, follow) {
        function showTip(mark) {
            var text = mark.getAttribute('data-tip') || mark.getAttribute('aria-label');
            if (!text) return;
            tip.textContent = text;
            tip.hidden = false;
            var box = mark.getBoundingClientRect();
            var own = tip.getBoundingClientRect();
            var left = Math.max(4, Math.min(window.innerWidth - own.width - 4, box.left + box.width / 2 - own.width / 2));
            var top = box.top - own.height - 6;
            if (top < 4) top = box.bottom + 6;
            tip.style.left = Math.round(left) + 'px';
            tip.style.top = Math.round(top) + 'px';
        }
        function hideTip() {
            tip.hidden = true;
        }
        root.addEventListener('keydown', function (event) {
            var item = event.target;
            if (!item.classList || !item.classList.contains('chart_item') || !PageKeys.plain(event)) return;
            if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                if (item.hasAttribute('data-way')) follow(item.getAttribute('data-way'), item);
                return;
            }
            var next = target(item, event.key);
            if (next === null) {
                if (/^(Arrow|Home$|End$)/.test(event.key)) event.preventDefault();
                return;
            }
            event.preventDefault();
            rove(next);
            next.focus();
        });
        root.addEventListener('focusin', function (event) {
            var item = event.target;
            if (!item.classList || !item.classList.contains('chart_item')) return;
            rove(item);
            showTip(item);
        });
        root.addEventListener('focusout', hideTip);
        var TIPPED = '.chart_item, [data-tip]';
        root.addEventListener('mouseover', function (event) {
            var mark = event.target.closest && event.target.closest(TIPPED);
            if (mark && root.contains(mark)) showTip(mark);
        });
        root.addEventListener('mouseout', function (event) {
            var mark = event.target.closest && event.target.closest(TIPPED);
            if (mark && !mark.contains(event.relatedTarget)) hideTip();
        });
        window.addEventListener('scroll', hideTip, { passive: true });
    }

    return {
        heatmap: heatmap,
        columns: columns,
        ranking: ranking,
        split: split,
        behave: behave,
        escape: escape,
        heatColour: heatColour,
        safeColour: safeColour,
        TEXT_COLOUR: TEXT_COLOUR,
    };
}());
