// The editor's text as it is seen: drawn on the backdrop, each column set
// apart in its own direction, so that a row stands left to right column by
// column whatever its script (a Hebrew name and its price stay in their
// columns). The textarea over it still takes the keys, the clicks and the
// selection, but its own text, caret and selection are not shown: a
// browser may order a row's columns by the whole row's direction. The caret
// and the selection are drawn here, on the backdrop's text, at the places
// of their characters.

const caret = {
    frame: 0,   // the animation frame that draws them, when one is asked
};

// The backdrop's text at an offset into the textarea's value: [node, offset].
function backdropPoint(offset) {
    const [line, start] = lineAt(ui.layout.value, offset);
    const div = ui.backdrop.children[line];
    if (!div)
        return null;
    let left = offset - start;
    // the line's text nodes in order: the columns' text, the TABs, the '\n'
    const walker = document.createTreeWalker(div, NodeFilter.SHOW_TEXT);
    let last = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        // (at a line's end: the end of its last character, not the '\n')
        if (node.data === '\n' && last && left === 0)
            return [last, last.data.length];
        if (left < node.data.length || node.data === '\n')
            return [node, Math.min(left, node.data.length)];
        left -= node.data.length;
        last = node;
    }
    return last ? [last, last.data.length] : null;
}

function showCaret() {
    if (!caret.frame)
        caret.frame = requestAnimationFrame(drawCaret);
}

// The caret where its character is drawn, and the selection shaded on the
// backdrop's text.
function drawCaret() {
    caret.frame = 0;
    const area = ui.layout, mark = ui.caret;
    const focused = document.activeElement === area;
    const from = focused && backdropPoint(area.selectionStart);
    const to = focused && backdropPoint(area.selectionEnd);
    if (window.CSS && CSS.highlights) {
        CSS.highlights.delete('layout-selection');
        if (from && to && area.selectionStart !== area.selectionEnd) {
            const range = document.createRange();
            range.setStart(from[0], from[1]);
            range.setEnd(to[0], to[1]);
            CSS.highlights.set('layout-selection', new Highlight(range));
        }
    }
    const at = area.selectionDirection === 'backward' ? from : to;
    if (!at) {
        mark.hidden = true;
        return;
    }
    const range = document.createRange();
    range.setStart(at[0], at[1]);
    range.collapse(true);
    const box = ui.layout.getBoundingClientRect();
    const line = at[0].parentNode.closest('#backdrop > div').getBoundingClientRect();
    // (an empty line has no character to stand by: its start)
    const x = (at[0].data === '\n' ? line.left : range.getBoundingClientRect().left) - box.left;
    const y = line.top - box.top;
    mark.hidden = area.selectionStart !== area.selectionEnd || x < 0 || x > area.clientWidth || y < 0 ||
        y + 4 > area.clientHeight;
    mark.style.transform = 'translate(' + x + 'px, ' + y + 'px)';
    // blinking starts again where the caret stands
    for (const blink of mark.getAnimations())
        blink.currentTime = 0;
}

function wireCaret() {
    for (const [target, kind] of [[document, 'selectionchange'], [ui.layout, 'selectionchange'],
        [ui.layout, 'focus'], [ui.layout, 'blur'], [ui.layout, 'keyup'], [ui.layout, 'mouseup'],
        [ui.layout, 'scroll'], [window, 'resize']])
        target.addEventListener(kind, showCaret);
}
