#!/usr/bin/python3
"""Browser tests of the designer with what the tool cannot take, the print
view and long layouts: layouts in UTF-16 or a code page converted, a file
that is not text refused, logos made PNGs; the print view's logo and text,
the test print's paper; only changed rows redrawn. Run by test_designer.py
(same variables)."""

import html
import re

from designer_page import *  # noqa: F401,F403


def gif(width, height, rgb):
    """A GIF of one colour, written by hand: a two-colour table and LZW codes
    of 3 bits, the table cleared after every two pixels so that the codes
    never grow."""
    clear, end = 4, 5
    codes = []
    for i in range(width * height):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(0)
    codes.append(end)
    bits = 0
    nbits = 0
    data = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 3
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + bytes(rgb) + b"\xff\xff\xff" +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02" + blocks + b"\x00;")


def png_size(data):
    """(width, height) from a PNG's IHDR chunk."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", data[:8]
    return struct.unpack(">II", data[16:24])


class DesignerConversionsAndPrint(DesignerPage, unittest.TestCase):

    def setUp(self):
        self.load_page()
        self.viewport(1366, 768)

    # ---- 5. what the tool cannot take, converted on request

    def test_layout_in_utf16_or_a_code_page_converted_binary_refused(self):
        text = "Caf\u00e9\t\t2.40\nCr\u00e8me br\u00fbl\u00e9e\t\t3.10\n"
        cases = [("UTF-16", "\ufeff" + text.replace("\n", "\r\n"), "utf-16-le"),
                 ("UTF-16", text, "utf-16-be"),
                 ("code page", text.replace("\n", "\r\n"), "windows-1252")]
        for what, content, encoding in cases:
            with self.subTest(encoding=encoding):
                path = self.write("enc-%s.txt" % encoding, content.encode(encoding))
                self.open_layout(path)
                _, err, _ = run_tool(self.tmp, path)
                self.assertTrue(err, "the tool warns about these bytes")
                self.assertTrue(self.find("#convert").is_displayed())
                self.assertIn(what, self.find("#convert-text").text)
                before = self.draws()
                self.find("#convert-button").click()
                self.wait_drawn(before)
                self.assertFalse(self.find("#convert").is_displayed())
                self.assertEqual(self.warnings(), [])
                expected, err, _ = run_tool(self.tmp, self.write("utf8.txt", text.encode("utf-8")))
                self.assertEqual(err, [])
                self.assertEqual(self.saved_receipt(), expected)
        # a text file with a stray NUL byte is a layout: the tool says where
        path = self.write("nul.txt", b"Coffee\t\t2.40\nTe\x00a\t\t1.90\nCake\t\t3.10\n")
        self.open_layout(path)
        _, err, _ = run_tool(self.tmp, path)
        self.assertTrue(err)
        self.assertEqual([w for f, d, _ in self.warnings() for w in (f, d) if w is not None], err)
        self.assertFalse(self.find("#convert").is_displayed())
        # a picture is not: refused in one sentence, the layout as it was
        self.set_layout_text("Tea\t\t1.90\n")
        before = self.draws()
        self.find("#open-layout").send_keys(LOGO_PNG)
        time.sleep(0.5)
        self.assertEqual(self.draws(), before)
        self.assertEqual(self.script("return document.getElementById('layout').value"), "Tea\t\t1.90\n")
        self.assertIn("not a text file", self.find("#convert-text").text)
        self.assertFalse(self.find("#convert-button").is_displayed())

    def test_logo_converted_to_png_equals_the_command_line_on_that_png(self):
        svg = (b'<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100">'
               b'<rect width="300" height="100" fill="#000"/><circle cx="150" cy="50" r="40" fill="#fff"/></svg>\n')
        webp = base64.b64decode(self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const c = document.createElement('canvas');
            c.width = 200; c.height = 50;
            c.getContext('2d').fillRect(0, 0, 100, 50);
            c.toBlob(b => b.arrayBuffer().then(a => {
                let s = ''; for (const x of new Uint8Array(a)) s += String.fromCharCode(x); done(btoa(s)); }),
                'image/webp');"""))
        self.assertEqual(webp[8:12], b"WEBP")
        cases = [("logo.gif", gif(700, 100, (0, 0, 0)), "GIF", (560, 80)),
                 ("logo.webp", webp, "WebP", (200, 50)),
                 ("logo.svg", svg, "an SVG picture", (560, 187)),   # grown to the box: 300 x 560/300
                 ("photo.png", png(1000, 1000, (90, 90, 90)), "1000\u00d71000", (220, 220))]
        self.set_layout_text("Total\t\t4.30\n")
        for name, data, why, size in cases:
            with self.subTest(name):
                self.set_logo(self.write(name, data))
                deadline = time.time() + 5
                while not self.find("#logo-offer").is_displayed() and time.time() < deadline:
                    time.sleep(0.05)
                self.assertIn(why, self.find("#logo-offer-text").text)
                before = self.draws()
                self.find("#logo-offer-button").click()
                self.wait_drawn(before)
                converted = base64.b64decode(self.script("return designer.logo()"))
                self.assertEqual(png_size(converted), size)
                expected, err, _ = run_tool(self.tmp, self.write("logo-layout.txt", b"Total\t\t4.30\n"),
                                            self.write("converted.png", converted))
                self.assertIn(b"data:image/png;base64,", expected)
                self.assertEqual(self.saved_receipt(), expected)
                self.assertFalse(self.find("#logo-offer").is_displayed())
        # a logo the tool takes as it is: no offer
        self.set_logo(LOGO_BMP)
        time.sleep(0.3)
        self.assertFalse(self.find("#logo-offer").is_displayed())
        self.set_logo(None)

    # an SVG of 400 x 160 units whose edges all fall on whole pixels at the
    # box's size for it, 550 x 220 (1.375 pixels a unit): stripes 40 units
    # wide above, a bar 40 units high below
    STRIPES = (b'<svg xmlns="http://www.w3.org/2000/svg"%s viewBox="0 0 400 160">' +
               b"".join(b'<rect x="%d" y="0" width="40" height="80"/>' % x for x in range(0, 400, 80)) +
               b'<rect x="0" y="120" width="400" height="40"/></svg>\n')

    GREYS = """
        // a PNG's pixels, decoded by the browser: [width, height, black, grey]
        // (grey: neither within 16 of black nor of white, an edge drawn soft)
        const done = arguments[arguments.length - 1];
        const img = new Image();
        img.onload = () => {
            const c = document.createElement('canvas');
            c.width = img.naturalWidth; c.height = img.naturalHeight;
            const ctx = c.getContext('2d');
            ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, c.width, c.height);
            ctx.drawImage(img, 0, 0);
            const d = ctx.getImageData(0, 0, c.width, c.height).data;
            let black = 0, grey = 0;
            for (let k = 0; k < d.length; k += 4) {
                if (d[k] < 16) black++; else if (d[k] < 240) grey++;
            }
            done([c.width, c.height, black, grey]);
        };
        img.onerror = () => done(null);
        img.src = 'data:image/png;base64,' + arguments[0];"""

    def test_svg_logo_drawn_straight_at_the_boxs_size(self):
        """An SVG logo, with a size of its own or only a viewBox, becomes a
        PNG of the size it has in the logo's box, drawn at that size: its
        edges are as sharp as rsvg-convert draws them at that size (none
        soft, since every edge falls on a whole pixel); stretched from a
        smaller drawing, they would be soft."""
        self.set_layout_text("Total\t\t4.30\n")
        reference = None
        if shutil.which("rsvg-convert"):
            drawn = subprocess.run(["rsvg-convert", "-w", "550", "-h", "220"], input=self.STRIPES % b"",
                                   capture_output=True, check=True).stdout
            reference = self.driver.execute_async_script(self.GREYS, base64.b64encode(drawn).decode())
            self.assertEqual(reference[:2], [550, 220])
        for size in (b' width="400" height="160"', b""):
            with self.subTest(size=size):
                self.set_logo(self.write("stripes.svg", self.STRIPES % size))
                deadline = time.time() + 5
                while not self.find("#logo-offer").is_displayed() and time.time() < deadline:
                    time.sleep(0.05)
                self.assertIn("stripes.svg is an SVG picture", self.find("#logo-offer-text").text)
                self.assertIn("550\u00d7220", self.find("#logo-offer-button").text)
                before = self.draws()
                self.find("#logo-offer-button").click()
                self.wait_drawn(before)
                converted = self.script("return designer.logo()")
                self.assertEqual(png_size(base64.b64decode(converted)), (550, 220))
                width, height, black, grey = self.driver.execute_async_script(self.GREYS, converted)
                # half of it black: five stripes 55 x 110 and a bar 550 x 55
                self.assertEqual(black + grey, 550 * 220 // 2)
                self.assertLess(grey, 50)
                if reference:
                    self.assertLessEqual(grey, reference[3] + 50)
                    self.assertEqual(black, reference[2])
        self.set_logo(None)

    # ---- 6. the print view and the test print

    def test_print_view_places_the_logo_and_hides_what_the_preview_hides(self):
        # a black logo five times as wide as it is high, fitted into the
        # writer's box (x 6, y 0, 560 by 220) keeping its shape, in the middle:
        # 560 by 112 dots from (6, 54)
        self.set_logo(self.write("black.png", png(100, 20, (0, 0, 0))))
        self.set_layout_text("Tea<script>hidden words</script><style>text{}</style>\t\t1.90\n")
        self.toggle("#printed", True)
        self.assertIn("203 dpi", self.find("#print-note").text)
        self.assertIn("Floyd\u2013Steinberg", self.find("#print-note").text)
        w, h, rows = self.print_pixels()
        black_rows = [y for y in range(220) if 0 in rows[y]]
        black_cols = [x for x in range(w) if any(rows[y][x] == 0 for y in range(220))]
        self.assertEqual((black_rows[0], black_rows[-1]), (54, 165))
        self.assertEqual((black_cols[0], black_cols[-1]), (6, 565))
        scripted = [bytes(row) for row in rows[220:h]]
        self.set_layout_text("Tea\t\t1.90\n")
        _, _, plain = self.print_pixels()
        self.assertEqual(scripted, [bytes(row) for row in plain[220:h]])
        self.toggle("#printed", False)
        self.set_logo(None)

    def test_test_print_on_80_mm_paper(self):
        self.set_layout_text("Tea\t\t1.90\nTotal\t\t1.90\n")
        self.script("window.print = () => {}")
        self.find("#test-print").click()
        deadline = time.time() + 5
        while self.script("return designer.state().printed") == 0 and time.time() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.script("return designer.state().printed"), 1)
        if FIREFOX:
            self.skipTest("Firefox prints to PDF for WebDriver on the paper the command names, "
                          "not the one the page's @page rule asks for")
        pdf = base64.b64decode(self.driver.execute_cdp_cmd(
            "Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})["data"])
        boxes = re.findall(rb"/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]", pdf)
        self.assertEqual(len(boxes), 1, boxes)
        self.assertAlmostEqual(float(boxes[0][0]) / 72 * 25.4, 80, delta=0.2)

    # ---- 7. fast on long layouts: only what changed is redrawn

    def drawn_rows(self):
        return self.script(
            "const d = document.getElementById('paper').contentDocument;"
            "return [...d.querySelectorAll('svg > text')].map(t => [t.id, t.getAttribute('y'), t.textContent])")

    def test_only_changed_rows_redrawn_and_bursts_coalesced(self):
        """An edit replaces the editor's line and the paper's row it changed,
        and nothing else; what is drawn is still the tool's receipt, row for
        row; a burst of input events is one or two redraws, not one each."""
        lines = ["Article %d\t\t%d.00" % (i, i) for i in range(300)]
        self.set_layout_text("\n".join(lines) + "\n")
        self.script("""
            const d = document.getElementById('paper').contentDocument;
            window.keptRows = [...d.querySelectorAll('svg > text')];
            window.keptLines = [...document.querySelectorAll('#backdrop > div')];""")
        lines[150] = "Changed\t\t9.99"
        layout = "\n".join(lines) + "\n"
        self.set_layout_text(layout)
        same = self.script("""
            const d = document.getElementById('paper').contentDocument;
            const rows = [...d.querySelectorAll('svg > text')];
            const divs = [...document.querySelectorAll('#backdrop > div')];
            return [rows.map((r, i) => r === keptRows[i] ? 1 : 0).join(''),
                    divs.map((r, i) => r === keptLines[i] ? 1 : 0).join('')]""")
        # two texts a row (both changed in row 151), then the footer
        self.assertEqual(same[0], "1" * 300 + "00" + "1" * 298 + "1")
        self.assertEqual(same[1], "1" * 150 + "0" + "1" * 150)          # the last line is empty
        receipt, _, _ = run_tool(self.tmp, self.write("long.txt", layout.encode()))
        expected = [[m[0].decode(), m[1].decode(), html.unescape(m[2].decode())] for m in
                    re.findall(rb'<text id="(\w+)" x="\d+" y="(\d+)"[^>]*>(.*?)</text>', receipt)]
        self.assertEqual(self.drawn_rows(), expected)
        # rows inserted at the top move every row: still the tool's receipt
        lines[:0] = ["New %d\t\t0.50" % i for i in range(80)]
        layout = "\n".join(lines) + "\n"
        self.set_layout_text(layout)
        receipt, _, _ = run_tool(self.tmp, self.write("long.txt", layout.encode()))
        # the drawing's box grew with the receipt
        height = re.search(rb'\n   height="(\d+)"', receipt).group(1).decode()
        self.assertEqual(self.script(
            "const s = document.getElementById('paper').contentDocument.querySelector('svg');"
            "return [s.getAttribute('height'), s.getAttribute('viewBox')]"), [height, "0 0 576 " + height])
        receipt, _, _ = run_tool(self.tmp, self.write("long.txt", layout.encode()))
        expected = [[m[0].decode(), m[1].decode(), html.unescape(m[2].decode())] for m in
                    re.findall(rb'<text id="(\w+)" x="\d+" y="(\d+)"[^>]*>(.*?)</text>', receipt)]
        self.assertEqual(self.drawn_rows(), expected)
        before = self.draws()
        self.script("""
            const a = document.getElementById('layout');
            for (let i = 0; i < 50; i++) {
                a.setRangeText('Burst ' + i + '\\n', 0, 0, 'end');
                a.dispatchEvent(new Event('input'));
            }""")
        state = self.wait_drawn(before)
        time.sleep(0.3)
        self.assertLessEqual(self.draws() - before, 2)
        self.assertEqual(self.script("return document.querySelectorAll('#backdrop > div').length"), 380 + 50 + 1)

    def test_markup_across_rows_judged_as_a_whole(self):
        """A comment opened in one row and closed in a later one: each row
        alone is not well-formed XML, the receipt may be; the page's verdict
        is an XML parser's on the whole receipt."""
        for layout in ("A <!-- open\nB\nclose --> C\n", "A <!-- open\nB\n", "Plain\nrows\n"):
            with self.subTest(layout=layout):
                self.set_layout_text(layout)
                expected, _, _ = run_tool(self.tmp, self.write("across.txt", layout.encode()))
                self.assertEqual(self.script("return designer.state().broken"), not well_formed(expected))

    def test_marks_move_with_their_lines(self):
        """A line inserted above a warned line: the mark is on the warned
        text's new line, and no other; mended in the same burst, no mark."""
        wide = "Cappuccino grande with oat milk and extra foam"
        self.set_layout_text("Coffee\t\t2.40\nTea\t\t1.90\n%s\nCake\t\t3.10\n" % wide)
        self.assertEqual(self.marked_lines("warn"), [3])
        edit = ("const a = document.getElementById('layout');"
                "a.setRangeText(arguments[0], 0, 0, 'end'); a.dispatchEvent(new Event('input'));"
                "if (arguments[1]) { a.value = a.value.replace(arguments[1], 'Short'); a.dispatchEvent(new Event('input')); }")
        before = self.draws()
        self.script(edit, "New\t\t0.50\n", None)
        self.wait_drawn(before)
        self.assertEqual(self.marked_lines("warn"), [4])
        before = self.draws()
        self.script(edit, "Newer\t\t0.60\n", wide)
        self.wait_drawn(before)
        self.assertEqual(self.marked_lines("warn"), [])
