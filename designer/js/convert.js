// What the tool cannot take, converted on the user's request: a layout in
// UTF-16 or in a single-byte code page becomes UTF-8; a file that is not
// text is refused; a logo the tool cannot embed as it is (GIF, WebP, SVG,
// or larger than the paper's logo box) becomes a PNG that fits the box,
// drawn by the browser. Until the user asks, the bytes go to the tool as
// they are.

// Whether the bytes hold a UTF-8 sequence of two bytes or more (the start
// of one, and a continuation byte after it).
function holdsUtf8(bytes) {
    for (let i = 0; i + 1 < bytes.length; i++)
        if (bytes[i] >= 0xC2 && bytes[i] <= 0xF4 && bytes[i + 1] >= 0x80 && bytes[i + 1] <= 0xBF)
            return true;
    return false;
}

// UTF-16 without a byte order mark: NUL bytes in every other place (text
// in Latin letters has a NUL in its high bytes).
function utf16Order(bytes) {
    if (bytes.length >= 2 && bytes[0] === 0xFF && bytes[1] === 0xFE)
        return 'utf-16le';
    if (bytes.length >= 2 && bytes[0] === 0xFE && bytes[1] === 0xFF)
        return 'utf-16be';
    const n = Math.min(bytes.length & ~1, 4096);
    let even = 0, odd = 0;
    for (let i = 0; i < n; i += 2) {
        if (bytes[i] === 0) even++;
        if (bytes[i + 1] === 0) odd++;
    }
    if (n >= 4 && odd >= n / 4 && even === 0)
        return 'utf-16le';
    if (n >= 4 && even >= n / 4 && odd === 0)
        return 'utf-16be';
    return null;
}

// Not text: more than one byte in twenty a NUL or another control
// character that no text file holds (a picture, an archive, a program). A
// text file with a stray NUL byte or two is text: the tool's warnings say
// where they stand.
function isBinary(bytes) {
    let control = 0;
    for (const b of bytes)
        if ((b < 0x20 && b !== 0x09 && b !== 0x0A && b !== 0x0D && b !== 0x0C) || b === 0x7F)
            control++;
    return control * 20 > bytes.length;
}

// How an opened layout is read: {text, as, convert}. `as` names the
// encoding; `convert` is true when the page offers to make it UTF-8;
// `refused` when it is not text at all.
function decodeForEditor(bytes) {
    const order = utf16Order(bytes);
    if (order) {
        const text = new TextDecoder(order).decode(bytes);
        return {text, as: 'UTF-16', convert: true};
    }
    if (isBinary(bytes))
        return {refused: true};
    try {
        return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes), as: 'UTF-8'};
    } catch (e) {
        // UTF-8 with a stray byte or two (a word pasted from elsewhere) is
        // shown as UTF-8, the stray bytes as U+FFFD; a file without a single
        // UTF-8 sequence of two bytes or more is taken for Windows-1252.
        if (holdsUtf8(bytes))
            return {text: new TextDecoder('utf-8').decode(bytes), as: 'UTF-8 with bytes that are not UTF-8'};
        return {text: new TextDecoder('windows-1252').decode(bytes), as: 'a single-byte code page (shown as Windows-1252)',
                convert: true};
    }
}

// The offer under the editor: a sentence and, when there is something to
// do, one button. Null hides it.
function showConvertOffer(offer) {
    state.convertOffer = offer;
    ui.convert.hidden = !offer;
    if (!offer)
        return;
    ui.convertText.textContent = offer.text;
    ui.convertButton.hidden = !offer.action;
    ui.convertButton.textContent = offer.label || '';
}

function offerLayoutConversion(name, shown) {
    if (shown.refused) {
        showConvertOffer({text: name + ' is not a text file, so it cannot be a layout: nothing was opened.'});
        return;
    }
    if (!shown.convert) {
        showConvertOffer(null);
        return;
    }
    showConvertOffer({
        text: name + ' is in ' + shown.as + '; gen_xml reads layouts in UTF-8 and would warn about its bytes.',
        label: 'Convert to UTF-8',
        action: () => {
            // the text as the editor shows it, from now on typed text
            state.layoutBytes = null;
            state.openedNote = '';
            state.dirty = true;
            showConvertOffer(null);
            scheduleRedraw();
        },
    });
}

/* ------------------------------------------------------------- the logo */

// The logo's kind from its first bytes, as far as the page needs it.
function logoKind(bytes) {
    const starts = (...b) => b.every((v, i) => bytes[i] === v);
    if (starts(0x42, 0x4D)) return 'BMP';
    if (starts(0x89, 0x50, 0x4E, 0x47)) return 'PNG';
    if (starts(0xFF, 0xD8, 0xFF)) return 'JPEG';
    if (starts(0x47, 0x49, 0x46, 0x38)) return 'GIF';
    if (starts(0x52, 0x49, 0x46, 0x46) && bytes[8] === 0x57 && bytes[9] === 0x45 && bytes[10] === 0x42 &&
        bytes[11] === 0x50)
        return 'WebP';
    const head = new TextDecoder('utf-8').decode(bytes.subarray(0, 2048));
    if (/<svg[\s>]/.test(head)) return 'SVG';
    return null;
}

// The browser's picture of the logo, or null when it cannot draw one.
async function decodeLogo(bytes, kind) {
    const type = kind === 'SVG' ? 'image/svg+xml' : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    try {
        const img = new Image();
        img.src = url;
        await img.decode();
        return img;
    } catch (e) {
        return null;
    } finally {
        URL.revokeObjectURL(url);
    }
}

// The PNG size for a picture: within the box, its shape kept. A drawing of
// pixels only shrinks; a vector drawing (an SVG) grows to the box as well,
// so that it is drawn straight at the size it will have there, not drawn
// small and stretched by the receipt's viewer.
function fitBox(w, h, grows) {
    const box = state.geometry.logoBox;
    const s = Math.min(grows ? Infinity : 1, box.width / w, box.height / h);
    return [Math.max(1, Math.round(w * s)), Math.max(1, Math.round(h * s))];
}

async function offerLogoConversion(bytes, name) {
    const kind = logoKind(bytes);
    const img = await decodeLogo(bytes, kind);
    const box = state.geometry.logoBox;
    if (!img) {
        showLogoOffer(null);
        return;
    }
    // an SVG without a size of its own fills the box
    const w = img.naturalWidth || box.width, h = img.naturalHeight || box.height;
    const embeddable = kind === 'BMP' || kind === 'PNG' || kind === 'JPEG';
    const tooLarge = w > box.width || h > box.height;
    if (embeddable && !tooLarge) {
        showLogoOffer(null);
        return;
    }
    const [pw, ph] = fitBox(w, h, kind === 'SVG');
    // (of the kinds named here only SVG is said with a vowel: "an ess-vee-gee")
    const kindName = kind ? (kind === 'SVG' ? 'an ' : 'a ') + kind : 'not a BMP, PNG or JPEG';
    const why = !embeddable
        ? name + ' is ' + kindName + ' picture: gen_xml takes BMP, PNG and ' +
          'JPEG logos and would declare this one a BMP, which it is not.'
        : name + ' is ' + w + '\u00d7' + h + ' pixels, larger than the logo\u2019s box (' + box.width + '\u00d7' +
          box.height + '): the receipt would carry ' + Math.round(bytes.length / 1024) + ' KB of it.';
    showLogoOffer({
        text: why,
        label: 'Make it a PNG of ' + pw + '\u00d7' + ph,
        action: async () => {
            const canvas = document.createElement('canvas');
            canvas.width = pw;
            canvas.height = ph;
            canvas.getContext('2d').drawImage(img, 0, 0, pw, ph);
            const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
            const png = new Uint8Array(await blob.arrayBuffer());
            showLogoOffer(null);
            useLogo(png, name.replace(/\.[^.]*$/, '') + '.png');
        },
    });
}

function showLogoOffer(offer) {
    state.logoOffer = offer;
    ui.logoOffer.hidden = !offer;
    if (!offer)
        return;
    ui.logoOfferText.textContent = offer.text;
    ui.logoOfferButton.textContent = offer.label;
}
