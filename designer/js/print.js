// The print view: the receipt as a thermal printer of 203 dots per inch
// makes it, 576 dots wide, one dot per unit, every dot black or white. The
// logo, fitted into its box as an SVG viewer fits it (the middle of the box,
// its shape kept), is dithered by Floyd-Steinberg once per logo; the text is
// cut at half grey. Only text a viewer draws is printed (not what stands in
// a script or style element). It is drawn in tiles of TILE dots, and a tile
// is drawn again only when what falls on it changed. "Print test receipt"
// prints it on 80 mm paper.

const TILE = 1024;
const DPI = 203;
const printView = {tiles: [], logo: null};

function printTile(i) {
    let tile = printView.tiles[i];
    if (!tile) {
        const canvas = document.createElement('canvas');
        canvas.setAttribute('role', 'img');
        canvas.setAttribute('aria-label', i === 0 ? 'The receipt as printed' : 'The receipt as printed, continued');
        ui.print.appendChild(canvas);
        tile = printView.tiles[i] = {canvas, key: null};
    }
    return tile;
}

// A receipt that no browser can draw (not well-formed XML, not UTF-8), or
// no receipt at all, has nothing to print: the print view and the test
// print say why, in the status line's words, and print nothing.
function showPrintRefusal() {
    if (state.svg)
        state.printRefused = false;
    const refused = !state.svg && (ui.printed.checked || !!state.printRefused);
    const text = refused ? 'Nothing to print: ' + ui.status.textContent : '';
    ui.noPrint.hidden = !refused;
    if (ui.noPrint.textContent !== text)
        ui.noPrint.textContent = text;
}

// Whether the receipt cannot be printed; if so, the words that say why
// are shown until it can.
function cannotPrint() {
    if (state.svg)
        return false;
    state.printRefused = true;
    showPrintRefusal();
    return true;
}

async function drawPrint() {
    const svg = state.svg;
    const g = state.geometry;
    const width = g.width;
    const height = svg ? Math.max(1, Math.round(Number(svg.getAttribute('height')) || 1)) : 0;
    const image = svg && svg.querySelector('image');
    const logo = image ? await printedLogo(image) : null;
    const count = Math.ceil(height / TILE);   // none when there is nothing to print
    while (printView.tiles.length > count)
        printView.tiles.pop().canvas.remove();
    const items = Array.from({length: count}, () => []);
    if (svg)
        for (const text of svg.querySelectorAll('text')) {
            const runs = shownRuns(text);
            if (!runs.length)
                continue;
            const size = parseFloat(text.getAttribute('font-size')) || g.fontSize;
            const y = Number(text.getAttribute('y'));
            const item = [Number(text.getAttribute('x')), y, text.getAttribute('text-anchor'), size, runs];
            const first = Math.max(0, Math.floor((y - size) / TILE));
            const last = Math.min(count - 1, Math.floor((y + size * 0.3) / TILE));
            for (let i = first; i <= last; i++)
                items[i].push(item);
        }
    for (let i = 0; i < count; i++) {
        const top = i * TILE, h = Math.min(TILE, height - top);
        const onTile = logo && logo.pixels && logo.y < top + h && logo.y + logo.pixels.height > top;
        const key = h + '|' + (onTile ? logo.key : '') + '|' + JSON.stringify(items[i]);
        const tile = printTile(i);
        if (tile.key === key)
            continue;
        tile.key = key;
        const canvas = tile.canvas;
        canvas.width = width;
        canvas.height = h;
        const ctx = canvas.getContext('2d', {willReadFrequently: true});
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, width, h);
        if (onTile)
            ctx.putImageData(logo.pixels, logo.x, logo.y - top);
        ctx.fillStyle = '#000';
        for (const [x, y, anchor, size, runs] of items[i])
            drawRuns(ctx, runs, x, y - top, size, anchor);
        // every dot black or white: the canvas holds only greys (black text
        // on white, the logo already dithered), so the red byte tells the grey
        const pixels = ctx.getImageData(0, 0, width, h);
        const d = pixels.data;
        const dots = new Uint32Array(d.buffer);
        for (let k = 0; k < dots.length; k++)
            dots[k] = d[4 * k] < 128 ? 0xFF000000 : 0xFFFFFFFF;
        ctx.putImageData(pixels, 0, 0);
    }
    scalePrint(state.scale || 1);
}

function scalePrint(s) {
    for (const tile of printView.tiles)
        setStyle(tile.canvas, 'width', px(state.geometry.width * s));
}

// The logo's box as printed: the image decoded by the browser, fitted into
// the box keeping its shape and centred in it, dithered, placed at the box's
// own place. Kept until the logo changes.
async function printedLogo(image) {
    const href = (image.getAttributeNS(XLINK_NS, 'href') || image.getAttribute('href') || '').replace(/\s+/g, '');
    const bx = Number(image.getAttribute('x')), by = Number(image.getAttribute('y'));
    const bw = Number(image.getAttribute('width')), bh = Number(image.getAttribute('height'));
    const key = [href.length, href.slice(-64), href.slice(0, 96), bx, by, bw, bh].join(' ');
    if (printView.logo && printView.logo.key === key)
        return printView.logo;
    let logo = {key, pixels: null};
    if (href.startsWith('data:')) {
        const img = new Image();
        img.src = href;
        try {
            await img.decode();
            // the box on the dot grid: its own pixels, from its whole dots
            const x0 = Math.floor(bx), y0 = Math.floor(by);
            const box = document.createElement('canvas');
            box.width = Math.ceil(bx + bw) - x0;
            box.height = Math.ceil(by + bh) - y0;
            const bctx = box.getContext('2d', {willReadFrequently: true});
            bctx.fillStyle = '#fff';
            bctx.fillRect(0, 0, box.width, box.height);
            const scale = Math.min(bw / img.naturalWidth, bh / img.naturalHeight);
            const w = img.naturalWidth * scale, h = img.naturalHeight * scale;
            bctx.drawImage(img, bx - x0 + (bw - w) / 2, by - y0 + (bh - h) / 2, w, h);
            const pixels = bctx.getImageData(0, 0, box.width, box.height);
            dither(pixels);
            logo = {key, pixels, x: x0, y: y0};
        } catch (e) {
            // what the browser cannot decode prints as nothing here
        }
    }
    printView.logo = logo;
    return logo;
}

function dither(pixels) {
    const {width, height, data} = pixels;
    const grey = new Float32Array(width * height);
    for (let k = 0; k < grey.length; k++) {
        // transparent parts are the paper's white
        const a = data[4 * k + 3] / 255;
        grey[k] = (0.299 * data[4 * k] + 0.587 * data[4 * k + 1] + 0.114 * data[4 * k + 2]) * a + 255 * (1 - a);
    }
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            const k = y * width + x;
            const old = grey[k];
            const v = old < 128 ? 0 : 255;
            const err = old - v;
            if (x + 1 < width) grey[k + 1] += err * 7 / 16;
            if (y + 1 < height) {
                if (x > 0) grey[k + width - 1] += err * 3 / 16;
                grey[k + width] += err * 5 / 16;
                if (x + 1 < width) grey[k + width + 1] += err / 16;
            }
            data[4 * k] = data[4 * k + 1] = data[4 * k + 2] = v;
            data[4 * k + 3] = 255;
        }
}

// The test print: the print view, drawn now if it is not shown, through the
// browser's print dialog on paper 80 mm wide and as long as the receipt.
async function printTestReceipt() {
    if (cannotPrint())
        return;
    if (!ui.printed.checked)
        await drawPrint();
    setPageSize();
    state.printed = (state.printed || 0) + 1;
    window.print();
}

// The paper: 80 mm wide, as long as the receipt at 203 dpi and a margin.
// Also set when the page is printed from the browser's menu, which, for a
// receipt that cannot be printed, prints only the words that say why.
function setPageSize() {
    cannotPrint();
    const height = printView.tiles.reduce((sum, t) => sum + t.canvas.height, 0);
    const mm = height ? Math.ceil(height / DPI * 25.4) + 10 : 40;
    ui.pageSize.textContent = '@page { size: 80mm ' + mm + 'mm; margin: 0 }';
}
