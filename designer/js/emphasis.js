// Emphasis: Ctrl+B, Ctrl+I, Ctrl+U (or the buttons beside the field names,
// for the mouse) wrap the selection in <b>, <i>, <u>, or take those tags
// away where they stand around it. The tool writes them as SVG's tspans,
// which the preview draws; the print view draws each run in its face.

const EMPHASIS = [['b', 'Bold'], ['i', 'Italic'], ['u', 'Underline']];

// Each column's text in the selection is wrapped on its own (tags close
// within their column); a field name stays as it is.
function toggleEmphasis(tag) {
    const area = ui.layout, v = area.value;
    const open = '<' + tag + '>', close = '</' + tag + '>';
    let s = area.selectionStart, e = area.selectionEnd;
    const is = (a, b, t) => v.slice(a, b).toLowerCase() === t;
    const within = v.slice(s + open.length, e - close.length).toLowerCase();
    const around = is(s - open.length, s, open) && is(e, e + close.length, close);
    const inside = e - s >= open.length + close.length && is(s, s + open.length, open) &&
        is(e - close.length, e, close) && !within.includes(open) && !within.includes(close);
    if (around || inside) {
        if (around) {
            s -= open.length;
            e += close.length;
        }
        const text = v.slice(s + open.length, e - close.length);
        area.setSelectionRange(s, e);
        typeText(text);
        area.setSelectionRange(s, s + text.length);
        return;
    }
    const wrapped = v.slice(s, e).split(/([\t\n])/).map((piece, k) =>
        k % 2 === 1 || (piece.trim() === '' && e > s) || state.fieldNames.includes(piece.trim())
            ? piece : open + piece + close).join('');
    typeText(wrapped);
    if (e === s)
        area.setSelectionRange(s + open.length, s + open.length);
    else
        area.setSelectionRange(s, s + wrapped.length);
}

function wireEmphasis() {
    ui.layout.addEventListener('keydown', (e) => {
        const kind = EMPHASIS.find((k) => k[0] === e.key.toLowerCase());
        if (kind && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
            e.preventDefault();
            toggleEmphasis(kind[0]);
        }
    });
    const bar = document.createElement('p');
    bar.className = 'emphasis';
    for (const [tag, label] of EMPHASIS) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'emphasis-' + tag;
        button.textContent = label;
        button.title = label + ': <' + tag + '>\u2026</' + tag + '> around the selection (Ctrl+' +
            tag.toUpperCase() + ')';
        button.tabIndex = -1;   // for the mouse: the keys are the keyboard's way
        button.addEventListener('mousedown', (e) => e.preventDefault());   // the selection stays
        onActivate(button, () => toggleEmphasis(tag));
        bar.appendChild(button);
    }
    ui.fields.before(bar);
}

// The runs a viewer draws of a text element, {text, bold, italic, under,
// through}: the text nodes of what is drawn, blanks in a row as one space,
// none at the ends.
function shownRuns(text) {
    const view = text.ownerDocument.defaultView;
    const runs = [];
    const walk = (node, lines) => {
        const style = view.getComputedStyle(node);
        const deco = lines + ' ' + (style.textDecorationLine || '');
        for (let child = node.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === Node.TEXT_NODE) {
                runs.push({text: child.data, bold: parseInt(style.fontWeight, 10) >= 600,
                    italic: style.fontStyle !== 'normal', under: deco.includes('underline'),
                    through: deco.includes('line-through')});
            } else if (child.nodeType === Node.ELEMENT_NODE && !UNDRAWN.has(child.localName)) {
                const own = view.getComputedStyle(child);
                if (own.display !== 'none' && own.visibility !== 'hidden')
                    walk(child, deco);
            }
        }
    };
    if (text.childElementCount === 0)
        runs.push({text: text.textContent});
    else
        walk(text, '');
    let blank = true;   // the text so far ends with a space, or is none
    for (const run of runs) {
        run.text = run.text.replace(/\s+/g, ' ');
        if (blank)
            run.text = run.text.replace(/^ /, '');
        if (run.text)
            blank = run.text.endsWith(' ');
    }
    for (let k = runs.length - 1; k >= 0 && blank; k--) {
        runs[k].text = runs[k].text.replace(/ $/, '');
        blank = runs[k].text === '';
    }
    return runs.filter((run) => run.text);
}

// The first letter is Hebrew or Arabic: the line reads right to left.
const RTL_FIRST = /^[^A-Za-z\u00C0-\u024F\u0370-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]*[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/;

// Draw the runs at (x, y) as anchored; one plain run whole, so that the
// browser orders text of either direction; a right-to-left line's first
// run at the right.
function drawRuns(ctx, runs, x, y, size, anchor) {
    const font = (r) => (r.italic ? 'italic ' : '') + (r.bold ? 'bold ' : '') + size + 'px "' + FONT + '", sans-serif';
    const r0 = runs[0];
    if (runs.length === 1 && !r0.bold && !r0.italic && !r0.under && !r0.through) {
        ctx.font = font(r0);
        ctx.textAlign = anchor === 'middle' ? 'center' : anchor === 'end' ? 'right' : 'left';
        ctx.fillText(r0.text, x, y);
        return;
    }
    const widths = runs.map((r) => {
        ctx.font = font(r);
        return ctx.measureText(r.text).width;
    });
    const total = widths.reduce((a, b) => a + b, 0);
    let left = anchor === 'middle' ? x - total / 2 : anchor === 'end' ? x - total : x;
    const rtl = RTL_FIRST.test(runs.map((r) => r.text).join(''));
    ctx.textAlign = 'left';
    ctx.direction = rtl ? 'rtl' : 'ltr';
    const line = Math.max(1, Math.round(size * 0.073));   // Arial's underline: 150 of 2048
    for (const k of runs.map((r, k) => k)[rtl ? 'reverse' : 'slice']()) {
        ctx.font = font(runs[k]);
        ctx.fillText(runs[k].text, left, y);
        if (runs[k].under)
            ctx.fillRect(left, y + Math.round(size * 0.106), widths[k], line);
        if (runs[k].through)
            ctx.fillRect(left, y - Math.round(size * 0.259), widths[k], line);
        left += widths[k];
    }
    ctx.direction = 'ltr';
}
