#!/usr/bin/python3
"""Browser tests of the designer in use: a broken receipt's state, the
keyboard, axe-core's accessibility rules, the paper at three screen sizes,
the help for a first-time user, conversions of what the tool cannot take,
the print view and the test print. Run by test_designer.py (same
variables); AXE names axe-core's axe.min.js (default: the one npm installs
under build-designer/node_modules)."""

import html
import re

from designer_page import *  # noqa: F401,F403

AXE = os.environ.get("AXE", os.path.join(ROOT, "build-designer", "node_modules", "axe-core", "axe.min.js"))
SIZES = [(1093, 615), (1366, 768), (1920, 1080)]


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


class DesignerInUse(DesignerPage, unittest.TestCase):

    def setUp(self):
        self.load_page()
        self.viewport(1366, 768)

    def viewport(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        time.sleep(0.2)

    def script(self, js, *args):
        return self.driver.execute_script(js, *args)

    def active(self):
        """The focused control: its id, or its text when it has none."""
        return self.script("const e = document.activeElement; return e.id || e.textContent.trim()")

    # ---- 1. a broken receipt is never passed off as good

    def test_broken_receipt_says_so_and_asks_before_saving(self):
        layout = "Coffee\t\t2.40\nPrice <b>big\t\t3\n"
        self.set_layout_text(layout)
        expected, err, status = run_tool(self.tmp, self.write("broken.txt", layout.encode()))
        self.assertEqual(status, 0)
        self.assertFalse(well_formed(expected))
        self.assertTrue(self.script("return designer.state().broken"))
        status_line = self.find("#status")
        self.assertEqual(status_line.get_attribute("class"), "error")
        self.assertIn("not well-formed XML", status_line.text)
        self.assertIn("Mend line 2 of the layout", status_line.text)
        save = self.find("#save")
        self.assertIn("broken", save.get_attribute("class"))
        self.assertNotEqual(save.text, "Save receipt")
        self.assertIsNone(self.saved_receipt(question=False))
        self.assertEqual(self.saved_receipt(question=True), expected)
        # mended: a receipt with a warning but well-formed saves as always
        layout = "Coffee\t\t2.40\nCappuccino grande with oat milk and extra foam\n"
        self.set_layout_text(layout)
        expected, err, _ = run_tool(self.tmp, self.write("wide.txt", layout.encode()))
        self.assertTrue(well_formed(expected))
        self.assertTrue(err)
        self.assertEqual(self.find("#status").get_attribute("class"), "warn")
        self.assertNotIn("broken", self.find("#save").get_attribute("class"))
        self.assertEqual(self.find("#save").text, "Save receipt")
        self.assertEqual(self.saved_receipt(), expected)

    # ---- 2. the keyboard

    def test_enter_or_space_on_a_warning_moves_to_its_line_and_changes_nothing(self):
        layout = "Coffee\t\t2.40\nCappuccino grande with oat milk and extra foam\nTea\t\t1.90\n"
        self.set_layout_text(layout)
        for key in (Keys.ENTER, Keys.SPACE):
            with self.subTest(key=repr(key)):
                button = self.find("#warnings li[data-read] button")
                self.script("arguments[0].focus()", button)
                ActionChains(self.driver).send_keys(key).perform()
                time.sleep(0.2)
                self.assertEqual(self.active(), "layout")
                value, start, end = self.script(
                    "const a = document.getElementById('layout'); return [a.value, a.selectionStart, a.selectionEnd]")
                self.assertEqual(value, layout)
                self.assertEqual(layout[start:end], "Cappuccino grande with oat milk and extra foam")

    def test_tab_order_and_the_way_out_of_the_editor(self):
        """TAB visits every control in the order drawn, each with a visible
        focus mark; in the editor TAB types a TAB, the way out is written
        under it, and Esc then TAB, or Ctrl+M, leaves it."""
        self.set_layout_text("Coffee\t\t2.40\nCappuccino grande with oat milk and extra foam\n")
        self.script("document.activeElement.blur(); document.body.focus()")
        stops = []
        actions = ActionChains(self.driver)
        for _ in range(40):
            actions.send_keys(Keys.TAB).perform()
            name = self.active()
            if name in stops or name == "layout":
                stops.append(name)
                break
            stops.append(name)
            outline = self.script(
                "const e = document.activeElement, t = e.id === 'layout' ? e.closest('.editor') : e;"
                "const s = getComputedStyle(t); return [s.outlineStyle, parseFloat(s.outlineWidth)]")
            self.assertNotEqual(outline[0], "none", name)
            self.assertGreaterEqual(outline[1], 2, name)
        self.assertEqual(stops[:5], ["open-layout-button", "save-layout", "logo-button", "examples", "save"])
        self.assertEqual(stops[-1], "layout")
        # in the drawn order: the header left to right, then the page top to bottom
        hint = self.find("#editor-hint").text
        self.assertIn("Esc, then TAB", hint)
        self.assertIn("Ctrl+M", hint)
        self.assertTrue(self.find("#editor-hint").is_displayed())
        before = self.script("return document.getElementById('layout').value")
        self.script("const a = document.getElementById('layout'); a.setSelectionRange(0, 0)")
        actions.send_keys(Keys.TAB).perform()
        self.assertEqual(self.active(), "layout")
        self.assertEqual(self.script("return document.getElementById('layout').value"), "\t" + before)
        actions.send_keys(Keys.ESCAPE).send_keys(Keys.TAB).perform()
        self.assertEqual(self.active(), self.script("return document.querySelector('#fields button').textContent"))
        actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.active(), "layout")
        actions.key_down(Keys.CONTROL).send_keys("m").key_up(Keys.CONTROL).perform()
        self.assertIn("moves", self.find("#editor-hint").text)
        actions.send_keys(Keys.TAB).perform()
        self.assertNotEqual(self.active(), "layout")
        actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        actions.key_down(Keys.CONTROL).send_keys("m").key_up(Keys.CONTROL).perform()
        actions.send_keys(Keys.TAB).perform()
        self.assertEqual(self.active(), "layout")
        self.assertEqual(self.script("return document.getElementById('layout').value").count("\t"),
                         before.count("\t") + 2)

    def test_axe_finds_no_violation(self):
        if not os.path.exists(AXE):
            if os.environ.get("CI"):
                self.fail("no axe-core at " + AXE)
            self.skipTest("no axe-core at " + AXE + " (npm install --prefix build-designer axe-core)")
        self.script(read_text(AXE))
        def check(what):
            result = self.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "axe.run(document, {iframes: false}).then(r => done([r.passes.length, r.violations.map(v => "
                "[v.id, v.impact, v.nodes.map(n => n.target.join(' ')).slice(0, 4)])]), e => done(String(e)))")
            self.assertIsInstance(result, list, result)
            self.assertGreater(result[0], 10, "axe-core checked next to nothing")
            self.assertEqual(result[1], [], what)
        self.set_layout_text("Coffee\t\t2.40\nCappuccino grande with oat milk and extra foam\n")
        check("a warning listed")
        self.set_layout_text("Price <b>big\t\t3\n")
        check("a broken receipt")
        self.toggle("#examples", True)
        check("the example values")
        self.toggle("#examples", False)
        self.toggle("#printed", True)
        check("the print view")
        self.toggle("#printed", False)
        self.open_layout(self.write("latin1.txt", b"Caf\xe9\t\t2.40\n"))
        check("an offer to convert")

    # ---- 3. fits the screen

    def paper_in_view(self):
        return self.script("""
            const pane = document.getElementById('preview').getBoundingClientRect();
            const frame = document.getElementById('paper');
            const printed = document.getElementById('printed').checked;
            const el = printed ? document.querySelector('#print canvas')
                               : frame.contentDocument.querySelector('svg');
            const r = el.getBoundingClientRect(), f = printed ? {left: 0, top: 0} : frame.getBoundingClientRect();
            const p = document.getElementById('preview');
            return {left: f.left + r.left, right: f.left + r.right, paneLeft: pane.left, paneRight: pane.right,
                    sideways: p.scrollWidth > p.clientWidth || document.scrollingElement.scrollWidth > innerWidth,
                    frame: frame.getBoundingClientRect().height, body: frame.contentDocument.body.scrollHeight,
                    width: r.width};""")

    def test_paper_in_view_at_three_sizes(self):
        self.set_logo(LOGO_BMP)
        self.open_layout(SHOP)
        shots = os.path.dirname(os.path.abspath(SCREENSHOT))
        for width, height in SIZES:
            for printed in (False, True):
                with self.subTest(size=(width, height), printed=printed):
                    self.viewport(width, height)
                    self.toggle("#printed", printed)
                    time.sleep(0.2)
                    view = self.paper_in_view()
                    self.assertGreaterEqual(view["left"], view["paneLeft"], view)
                    self.assertLessEqual(view["right"], view["paneRight"], view)
                    self.assertFalse(view["sideways"], view)
                    if not printed:
                        self.assertLessEqual(abs(view["frame"] - view["body"]), 1, view)
                        self.driver.save_screenshot(os.path.join(shots, "designer-%dx%d.png" % (width, height)))
        self.toggle("#printed", False)
        # the 100 % choice: 576 pixels for 576 units
        self.viewport(1093, 615)
        self.find("#full-size").click()
        time.sleep(0.2)
        self.assertEqual(round(self.paper_in_view()["width"]), 576)
        self.find("#full-size").click()
        # the frame follows the receipt's height both ways
        self.set_logo(None)
        self.set_layout_text("".join("Row %d\t\t1.00\n" % i for i in range(100)))
        tall = self.paper_in_view()["frame"]
        self.set_layout_text("Tea\t\t1.90\n")
        short = self.paper_in_view()
        self.assertGreater(tall, 2500)
        self.assertLess(short["frame"], 250)
        self.assertLessEqual(abs(short["frame"] - short["body"]), 1)

    # ---- 4. help for a first-time user

    def test_field_names_listed_and_inserted_in_a_column_of_their_own(self):
        names = self.script("return [...document.querySelectorAll('#fields button')].map(b => b.textContent)")
        self.assertEqual(len(names), 17)
        # each is a field name as the tool knows one: its element is a tag
        layout = "".join(name + "\n" for name in names)
        receipt, _, _ = run_tool(self.tmp, self.write("fields.txt", layout.encode()))
        self.assertEqual(len(re.findall(rb'<text id="tag\d+"', receipt)), 17)
        cases = [("", 0, "receipt_id", "receipt_id"),
                 ("Total", 5, "charge_value", "Total\tcharge_value"),
                 ("Total\t\t", 6, "cfg_hostname", "Total\tcfg_hostname\t"),
                 ("AB\n", 1, "charge_sign", "A\tcharge_sign\tB\n"),
                 ("Date\t\n", 5, "charge_time_hms", "Date\tcharge_time_hms\n")]
        for text, cursor, name, expected in cases:
            with self.subTest(text=text, cursor=cursor):
                self.set_layout_text(text)
                self.script("const a = document.getElementById('layout'); a.focus(); a.setSelectionRange(arguments[0], arguments[0])",
                            cursor)
                before = self.draws()
                self.driver.find_element(By.XPATH, "//ul[@id='fields']//button[text()='%s']" % name).click()
                self.wait_drawn(before)
                self.assertEqual(self.script("return document.getElementById('layout').value"), expected)
                self.assertEqual(self.active(), "layout")

    def test_what_a_tab_does_and_the_footer_are_explained(self):
        self.assertIn("TAB", self.find("#editor-hint").text)
        self.assertIn("column", self.find("#editor-hint").text)
        note = self.script("return document.getElementById('paper').contentDocument.querySelector('.footer-note').textContent")
        self.assertIn("printing system", note)

    LEAVING = ("const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
               "return e.defaultPrevented")

    def test_leaving_asks_and_a_reload_brings_the_layout_back(self):
        """Leaving with unsaved changes asks (the page cancels the browser's
        beforeunload, which makes the browser ask); saved, it does not. The
        layout and the logo come back after a reload."""
        self.assertFalse(self.script(self.LEAVING))
        self.set_logo(LOGO_BMP)
        self.type_layout("Kept\t\t1.00")
        self.assertTrue(self.script(self.LEAVING))
        self.download("#save-layout")
        self.assertFalse(self.script(self.LEAVING))
        self.type_layout("Kept again\t\t1.00")
        self.assertTrue(self.script(self.LEAVING))
        typed = self.script("return document.getElementById('layout').value")
        time.sleep(0.6)   # kept a moment after the last change
        self.load_page(keep=True)
        self.assertEqual(self.script("return document.getElementById('layout').value"), typed)
        self.assertIn("logo.bmp", self.find("#no-logo").text)
        self.assertFalse(self.script(self.LEAVING))
        expected, _, _ = run_tool(self.tmp, self.write("kept.txt", typed.encode()), LOGO_BMP)
        self.assertEqual(self.saved_receipt(), expected)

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
        cases = [("logo.gif", gif(700, 100, (0, 0, 0)), "GIF", (560, 80)),
                 ("logo.svg", svg, "SVG", (300, 100)),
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
