// Emphasis: Ctrl+B, Ctrl+I and Ctrl+U wrap the selection in <b>, <i> or
// <u>, or take those tags away where they stand right around it; buttons
// beside the field names do the same for the mouse. gen_xml writes the tags
// as the SVG that draws them, so the preview shows them as they are; the
// print view draws a text element as its runs, each in its weight and
// style, underlined or struck through.

const EMPHASIS = [
    {tag: 'b', key: 'b', label: 'Bold', title: 'Bold: wrap the selection in <b>\u2026</b> (Ctrl+B)'},
    {tag: 'i', key: 'i', label: 'Italic', title: 'Italic: wrap the selection in <i>\u2026</i> (Ctrl+I)'},
    {tag: 'u', key: 'u', label: 'Underline', title: 'Underline: wrap the selection in <u>\u2026</u> (Ctrl+U)'},
];

// The selection with the tags around it, or without them where they stand
// right around it or at its ends. A selection over several columns has each
// column's text wrapped on its own, since tags close within their column;
// a field name stays as it is (a column that is one is exactly the name).
function toggleEmphasis(tag) {
    const area = ui.layout;
    const v = area.value;
    const open = '<' + tag + '>', close = '</' + tag + '>';
    let s = area.selectionStart, e = area.selectionEnd;
    const around = v.slice(s - open.length, s).toLowerCase() === open &&
        v.slice(e, e + close.length).toLowerCase() === close;
    const within = v.slice(s + open.length, e - close.length).toLowerCase();
    const inside = e - s >= open.length + close.length && v.slice(s, s + open.length).toLowerCase() === open &&
        v.slice(e - close.length, e).toLowerCase() === close && !within.includes(open) && !within.includes(close);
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
        const kind = EMPHASIS.find((k) => k.key === e.key.toLowerCase());
        if (kind && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
            e.preventDefault();
            toggleEmphasis(kind.tag);
        }
    });
    const bar = document.createElement('p');
    bar.className = 'emphasis';
    for (const kind of EMPHASIS) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'emphasis-' + kind.tag;
        button.textContent = kind.label;
        button.title = kind.title;
        button.tabIndex = -1;   // for the mouse: the keyboard has the keys, and TAB the field names
        // the selection stays in the editor: a press does not take the focus
        button.addEventListener('mousedown', (e) => e.preventDefault());
        onActivate(button, () => toggleEmphasis(kind.tag));
        bar.appendChild(button);
    }
    ui.fields.before(bar);
}

// The runs a viewer draws of a text element, as {text, bold, italic, under,
// through}: its text nodes and its children's, but not those in elements
// that are never drawn or are hidden; blanks in a row drawn as one space,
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
    let blank = true;   // the text so far ends with a space (or is none)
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

// Draw the runs of a text element at (x, y), anchored as it says. One plain
// run is drawn whole, so that the browser orders text of either direction.
function drawRuns(ctx, runs, x, y, size, anchor) {
    const font = (r) => (r.italic ? 'italic ' : '') + (r.bold ? 'bold ' : '') + size + 'px "' + FONT + '", sans-serif';
    if (runs.length === 1 && !runs[0].bold && !runs[0].italic && !runs[0].under && !runs[0].through) {
        ctx.font = font(runs[0]);
        ctx.textAlign = anchor === 'middle' ? 'center' : anchor === 'end' ? 'right' : 'left';
        ctx.fillText(runs[0].text, x, y);
        return;
    }
    const widths = runs.map((r) => {
        ctx.font = font(r);
        return ctx.measureText(r.text).width;
    });
    const total = widths.reduce((a, b) => a + b, 0);
    let left = anchor === 'middle' ? x - total / 2 : anchor === 'end' ? x - total : x;
    // a line that reads right to left (its first letter Hebrew or Arabic, as
    // the tool embeds it) has its first run at the right
    const rtl = RTL_FIRST.test(runs.map((r) => r.text).join(''));
    ctx.textAlign = 'left';
    ctx.direction = rtl ? 'rtl' : 'ltr';
    const line = Math.max(1, Math.round(size * 0.073));   // Arial's underline, 150 units of 2048
    const order = rtl ? runs.map((r, k) => k).reverse() : runs.map((r, k) => k);
    for (const k of order) {
        const r = runs[k];
        ctx.font = font(r);
        ctx.fillText(r.text, left, y);
        if (r.under)
            ctx.fillRect(left, y + Math.round(size * 0.106), widths[k], line);
        if (r.through)
            ctx.fillRect(left, y - Math.round(size * 0.259), widths[k], line);
        left += widths[k];
    }
    ctx.direction = 'ltr';
}

// The first letter of a text, past what has no direction, is Hebrew or Arabic.
const RTL_FIRST = /^[^A-Za-z\u00C0-\u024F\u0370-\u058F\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]*[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/;
