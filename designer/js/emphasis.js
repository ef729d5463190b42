// Emphasis: Ctrl+B, Ctrl+I, Ctrl+U (or the buttons beside the field names,
// for the mouse) wrap the selection in <b>, <i>, <u> (each column's text on
// its own, a field name left alone), or take them away where they stand
// around it. The print view draws a text element's runs, each in its face.

const EMPHASIS = ['b', 'i', 'u'];

function toggleEmphasis(tag) {
    const a = ui.layout, v = a.value, o = '<' + tag + '>', c = '</' + tag + '>';
    let s = a.selectionStart, e = a.selectionEnd;
    const is = (x, y, t) => v.slice(x, y).toLowerCase() === t;
    const mid = v.slice(s + o.length, e - c.length).toLowerCase();
    const around = is(s - o.length, s, o) && is(e, e + c.length, c);
    if (around || (e - s >= o.length + c.length && is(s, s + o.length, o) && is(e - c.length, e, c) &&
                   !mid.includes(o) && !mid.includes(c))) {
        if (around)
            [s, e] = [s - o.length, e + c.length];
        const text = v.slice(s + o.length, e - c.length);
        a.setSelectionRange(s, e);
        typeText(text);
        a.setSelectionRange(s, s + text.length);
        return;
    }
    const w = v.slice(s, e).split(/([\t\n])/).map((p, k) => k % 2 || (!p.trim() && e > s) ||
        state.fieldNames.includes(p.trim()) ? p : o + p + c).join('');
    typeText(w);
    a.setSelectionRange(e === s ? s + o.length : s, e === s ? s + o.length : s + w.length);
}

function wireEmphasis() {
    ui.layout.addEventListener('keydown', (e) => {
        const tag = e.key.toLowerCase();
        if (EMPHASIS.includes(tag) && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
            e.preventDefault();
            toggleEmphasis(tag);
        }
    });
    const bar = document.createElement('p');
    bar.className = 'emphasis';
    for (const [tag, label] of [['b', 'Bold'], ['i', 'Italic'], ['u', 'Underline']]) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'emphasis-' + tag;
        b.textContent = label;
        b.title = label + ' (Ctrl+' + tag.toUpperCase() + ')';
        b.tabIndex = -1;   // the keys are the keyboard's way
        b.addEventListener('mousedown', (e) => e.preventDefault());   // the selection stays
        onActivate(b, () => toggleEmphasis(tag));
        bar.appendChild(b);
    }
    ui.fields.before(bar);
}

// Elements whose text a viewer never draws.
const UNDRAWN = new Set(['script', 'style', 'title', 'desc', 'metadata']);

// The runs a viewer draws of a text element, {text, bold, italic, under,
// through}: blanks in a row as one space, none at the ends.
function shownRuns(text) {
    const view = text.ownerDocument.defaultView, runs = [];
    const walk = (node, lines) => {
        const st = view.getComputedStyle(node), deco = lines + st.textDecorationLine;
        for (let ch = node.firstChild; ch; ch = ch.nextSibling) {
            if (ch.nodeType === Node.TEXT_NODE) {
                runs.push({text: ch.data, bold: parseInt(st.fontWeight, 10) >= 600, italic: st.fontStyle !== 'normal',
                    under: deco.includes('underline'), through: deco.includes('line-through')});
            } else if (ch.nodeType === Node.ELEMENT_NODE && !UNDRAWN.has(ch.localName)) {
                const own = view.getComputedStyle(ch);
                if (own.display !== 'none' && own.visibility !== 'hidden')
                    walk(ch, deco);
            }
        }
    };
    walk(text, '');
    let blank = true;   // what came before ends with a space, or is none
    for (const r of runs) {
        r.text = r.text.replace(/\s+/g, ' ').replace(blank ? /^ / : /^$/, '');
        blank = r.text ? r.text.endsWith(' ') : blank;
    }
    for (let k = runs.length - 1; k >= 0 && blank; k--) {
        runs[k].text = runs[k].text.replace(/ $/, '');
        blank = !runs[k].text;
    }
    return runs.filter((r) => r.text);
}

// The runs at (x, y) as anchored: one plain run whole, so that the browser
// orders either direction; a right-to-left line (its first letter Hebrew or
// Arabic) has its first run at the right.
function drawRuns(ctx, runs, x, y, size, anchor) {
    const font = (r) => (r.italic ? 'italic ' : '') + (r.bold ? 'bold ' : '') + size + 'px "' + FONT + '", sans-serif';
    const plain = runs.length === 1 && !runs[0].bold && !runs[0].italic && !runs[0].under && !runs[0].through;
    const w = runs.map((r) => (ctx.font = font(r), ctx.measureText(r.text).width));
    const total = w.reduce((p, q) => p + q, 0);
    let left = anchoredStart(x, total, anchor);
    const rtl = /^[^A-Za-z\u00C0-\u024F\u0370-\u08FF]*[\u0590-\u08FF]/.test(runs.map((r) => r.text).join(''));
    ctx.direction = rtl && !plain ? 'rtl' : 'ltr';
    ctx.textAlign = plain ? (anchor === 'middle' ? 'center' : anchor === 'end' ? 'right' : 'left') : 'left';
    const line = Math.max(1, Math.round(size * 0.073));   // Arial's underline: 150 of 2048
    for (const k of runs.map((r, k) => k)[rtl ? 'reverse' : 'slice']()) {
        ctx.font = font(runs[k]);
        ctx.fillText(runs[k].text, plain ? x : left, y);
        if (runs[k].under)
            ctx.fillRect(left, y + Math.round(size * 0.106), w[k], line);
        if (runs[k].through)
            ctx.fillRect(left, y - Math.round(size * 0.259), w[k], line);
        left += w[k];
    }
    ctx.direction = 'ltr';
}
