// The display copy of the receipt, kept up to date row by row. The receipt
// is the writer's template around one line per row element: the svg start
// tag (the head), the logo's image element and the end (the frame), and a
// line `<text ...>...</text>` for each row and for the footer. A line that
// is well-formed on its own is parsed once and kept; when the head, the
// frame and every line are well-formed, so is the receipt, and only the
// rows between the unchanged first and last lines are replaced in the
// drawing. When a line is not well-formed on its own, the whole receipt is
// parsed, as a parser reading it would: a comment or CDATA section may span
// rows. What is saved is the receipt as written, never this copy.

const ROW_LINE = /^\t?<text[\s>]/;
const display = {
    head: null, frame: null, rows: [],   // the receipt drawn: its parts
    nodes: [],                           // the drawn element of each row line
    fragments: new Map(),                // row line -> parsed element, or null
    key: '',                             // example values when drawn
};

function parseSvg(text) {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return doc.querySelector('parsererror') || doc.documentElement.namespaceURI !== SVG_NS ? null : doc;
}

// A row line parsed on its own, inside an svg element that declares the
// receipt's namespaces; null when it is not well-formed there.
function rowFragment(line) {
    if (display.fragments.has(line))
        return display.fragments.get(line);
    if (display.fragments.size > 50000)
        display.fragments.clear();
    const doc = parseSvg('<svg xmlns="' + SVG_NS + '" xmlns:svg="' + SVG_NS + '" xmlns:xlink="' + XLINK_NS + '">' +
                         line + '</svg>');
    const element = doc && doc.documentElement.childElementCount === 1 ? doc.documentElement.firstElementChild : null;
    display.fragments.set(line, element);
    return element;
}

// The head and the frame parsed: in full when the frame (the logo, which
// may be large) is new, else the head alone, as the frame is unchanged and
// was well-formed. Null when they are not well-formed.
function parseSkeleton(parts) {
    display.skeletonFull = parts.frame !== display.skeletonFrame;
    if (!display.skeletonFull)
        return parseSvg(parts.head + '</svg>');
    const skeleton = parseSvg(parts.head + parts.frame);
    display.skeletonFrame = skeleton ? parts.frame : null;
    return skeleton;
}

// Many new lines (rows inserted at the top move every row after them) are
// parsed in one go: when the whole receipt is well-formed and holds one
// text element for each row line, each line's element is that one.
function parseNewRows(text, rows) {
    let fresh = 0;
    for (const line of rows)
        if (!display.fragments.has(line) && ++fresh > 64)
            break;
    if (fresh <= 64)
        return;
    const whole = parseSvg(text);
    if (!whole)
        return;
    const texts = [...whole.documentElement.children].filter((e) => e.localName === 'text');
    if (texts.length !== rows.length)
        return;
    if (display.fragments.size + rows.length > 50000)
        display.fragments.clear();
    rows.forEach((line, i) => display.fragments.set(line, texts[i]));
}

// The receipt's parts: the head (to the end of the svg start tag), the
// frame (the other lines: the logo, the end tag) and the row lines.
function receiptParts(text) {
    const start = text.indexOf('<svg');
    const end = start < 0 ? -1 : text.indexOf('>', start);
    if (end < 0)
        return null;
    const rows = [];
    let frame = '';
    for (const line of text.slice(end + 1).split('\n'))
        if (ROW_LINE.test(line))
            rows.push(line);
        else
            frame += line + '\n';
    return {head: text.slice(0, end + 1), frame, rows};
}

function stripLinks(element) {
    for (const link of element.querySelectorAll('a, area')) {
        link.removeAttribute('href');
        link.removeAttributeNS(XLINK_NS, 'href');
    }
}

function exampleKey() {
    if (!ui.examples.checked)
        return '';
    return [...ui.exampleValues.querySelectorAll('input')].map((i) => i.value).join('\n');
}

// Draw the receipt's text into the frame's body; returns the svg element,
// or null when the receipt is not well-formed.
function displayReceipt(text, body) {
    const parts = receiptParts(text);
    const doc = body.ownerDocument;
    const skeleton = parts && parseSkeleton(parts);
    if (parts && skeleton)
        parseNewRows(text, parts.rows);
    const fragments = parts && skeleton ? parts.rows.map(rowFragment) : null;
    if (!fragments || fragments.includes(null)) {
        // not well-formed in parts: the whole receipt decides
        const whole = parseSvg(text);
        display.head = null;
        if (!whole)
            return null;
        stripLinks(whole.documentElement);
        const svg = doc.importNode(whole.documentElement, true);
        body.textContent = '';
        body.appendChild(svg);
        if (exampleKey())
            fillExamples(svg.querySelectorAll('text'));
        return svg;
    }
    let svg = body.querySelector('svg');
    const key = exampleKey();
    if (!svg || display.head === null || parts.frame !== display.frame || key !== display.key) {
        const full = display.skeletonFull ? skeleton : parseSvg(parts.head + parts.frame);
        svg = doc.importNode(full.documentElement, true);
        body.textContent = '';
        body.appendChild(svg);
        display.rows = [];
        display.nodes = [];
    } else if (parts.head !== display.head) {
        for (const attr of skeleton.documentElement.attributes)
            if (svg.getAttributeNS(attr.namespaceURI, attr.localName) !== attr.value)
                svg.setAttributeNS(attr.namespaceURI, attr.name, attr.value);
    }
    // the rows between the unchanged first and last lines
    const old = display.rows, rows = parts.rows;
    const n = Math.min(old.length, rows.length);
    let a = 0, b = 0;
    while (a < n && old[a] === rows[a])
        a++;
    while (b < n - a && old[old.length - 1 - b] === rows[rows.length - 1 - b])
        b++;
    const after = display.nodes[old.length - b] || null;
    for (let i = a; i < old.length - b; i++)
        display.nodes[i].remove();
    const added = [];
    for (let i = a; i < rows.length - b; i++) {
        const node = doc.importNode(fragments[i], true);
        stripLinks(node);
        svg.insertBefore(node, after);
        added.push(node);
    }
    display.nodes.splice(a, old.length - b - a, ...added);
    display.rows = rows;
    display.head = parts.head;
    display.frame = parts.frame;
    display.key = key;
    if (key)
        fillExamples(added);
    return svg;
}
