#!/usr/bin/python3
"""Browser tests of the designer in use: a broken receipt's state, the
keyboard, axe-core's accessibility rules, the paper at three screen sizes,
the help for a first-time user. Run by test_designer.py (same
variables); AXE names axe-core's axe.min.js (default: the one npm installs
under build-designer/node_modules)."""

import re

from designer_page import *  # noqa: F401,F403

AXE = os.environ.get("AXE", os.path.join(ROOT, "build-designer", "node_modules", "axe-core", "axe.min.js"))


class DesignerInUse(DesignerPage, unittest.TestCase):

    def setUp(self):
        self.load_page()
        self.viewport(1366, 768)

    def settled(self, js, expected, seconds=5):
        """What js returns once it returns `expected`, or after `seconds`:
        for what the page updates when a resize observer next runs."""
        deadline = time.time() + seconds
        value = self.script(js)
        while value != expected and time.time() < deadline:
            time.sleep(0.05)
            value = self.script(js)
        return value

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

    def test_broken_receipt_never_prints(self):
        """A receipt no browser can draw (a comment or a tag left open): the
        print view and "Print test receipt" say why, in the status line's
        words, and print nothing; mended, it prints."""
        self.script("window.printCalls = 0; window.print = () => { window.printCalls++; }")
        refusal = self.find("#no-print")
        for layout in ("Coffee\t\t2.40\nA <!-- note\n", "<b>Total\t\t4.30\n"):
            with self.subTest(layout=layout):
                self.set_layout_text(layout)
                expected, _, status = run_tool(self.tmp, self.write("unprintable.txt", layout.encode()))
                self.assertEqual(status, 0)
                self.assertFalse(well_formed(expected))
                words = self.find("#status").text
                self.assertIn("not well-formed XML", words)
                self.find("#test-print").click()
                time.sleep(0.3)
                self.assertTrue(refusal.is_displayed())
                self.assertIn(words, refusal.text)
                self.assertEqual(self.script("return [window.printCalls, designer.state().printed]"), [0, 0])
                self.toggle("#printed", True)
                self.assertEqual(self.script("return document.querySelectorAll('#print canvas').length"), 0)
                self.assertTrue(refusal.is_displayed())
                self.assertIn(words, refusal.text)
                self.toggle("#printed", False)
        # printed from the browser's menu, the page is those words alone
        self.load_page()
        self.set_layout_text("<b>Total\t\t4.30\n")
        refusal = self.find("#no-print")
        self.assertFalse(refusal.is_displayed())
        self.script("window.dispatchEvent(new Event('beforeprint'))")
        self.assertTrue(refusal.is_displayed())
        self.assertIn(self.find("#status").text, refusal.text)
        self.script("window.printCalls = 0; window.print = () => { window.printCalls++; }")
        # mended: the words go, the print view and the test print print
        self.set_layout_text("Total\t\t4.30\n")
        self.assertFalse(refusal.is_displayed())
        self.toggle("#printed", True)
        self.assertFalse(refusal.is_displayed())
        self.toggle("#printed", False)
        self.find("#test-print").click()
        deadline = time.time() + 5
        while self.script("return window.printCalls") == 0 and time.time() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.script("return window.printCalls"), 1)
        self.assertGreater(self.script("return document.querySelectorAll('#print canvas').length"), 0)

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
        # on from the editor: the field names, the warning, the preview's controls
        # (Bold, Italic and Underline are for the mouse: the keys are Ctrl+B, Ctrl+I, Ctrl+U)
        after = [self.active()]
        for _ in range(30):
            actions.send_keys(Keys.TAB).perform()
            after.append(self.active())
            if after[-1] == "test-print":
                break
        # (the field names are one stop)
        names = self.script("return [...document.querySelectorAll('#fields button')].map(b => b.textContent)")
        warning = self.script("return document.querySelector('#warnings li[data-read] button').textContent.trim()")
        self.assertEqual(after, names[:1] + [warning, "printed", "full-size", "test-print"])
        self.script("document.querySelector('#fields button').focus()")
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
        # Shift+TAB goes back out of the editor, typing nothing
        actions.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.active(), "save")
        self.assertEqual(self.script("return document.getElementById('layout').value").count("\t"),
                         before.count("\t") + 2)

    def test_field_names_are_one_tab_stop_with_arrow_keys_inside(self):
        names = self.script("return [...document.querySelectorAll('#fields button')].map(b => b.textContent)")
        stops = lambda: self.script("return [...document.querySelectorAll('#fields button')]"
                                    ".filter(b => b.tabIndex === 0).map(b => b.textContent)")
        self.assertEqual(stops(), names[:1])
        self.set_layout_text("Total")
        self.script("const a = document.getElementById('layout'); a.setSelectionRange(5, 5);"
                    "document.querySelector('#fields button').focus()")
        actions = ActionChains(self.driver)
        for key, at in ((Keys.ARROW_DOWN, 1), (Keys.ARROW_DOWN, 2), (Keys.ARROW_UP, 1), (Keys.END, 16),
                        (Keys.ARROW_DOWN, 16), (Keys.HOME, 0), (Keys.ARROW_UP, 0), (Keys.ARROW_RIGHT, 1),
                        (Keys.ARROW_DOWN, 2)):
            actions.send_keys(key).perform()
            self.assertEqual(self.active(), names[at], key)
            self.assertEqual(stops(), [names[at]])
        before = self.draws()
        actions.send_keys(Keys.ENTER).perform()
        self.wait_drawn(before)
        self.assertEqual(self.active(), "layout")
        self.assertEqual(self.script("return document.getElementById('layout').value"), "Total\t" + names[2])
        # back to the list: the name used last, one TAB from the editor
        actions.send_keys(Keys.ESCAPE).send_keys(Keys.TAB).perform()
        self.assertEqual(self.active(), names[2])

    def test_f8_goes_to_the_next_warning_and_shift_f8_to_the_previous(self):
        self.assertIn("F8", self.find("#editor-hint").text)
        self.assertIn("Shift+F8", self.find("#editor-hint").text)
        wide = "Cappuccino grande with oat milk and extra foam"
        lines = ["Coffee\t\t2.40", wide, "Tea\t\t1.90", "Cake\t\t3.10", wide + " too", "Total\t\t9.40"]
        layout = "\n".join(lines) + "\n"
        self.set_layout_text(layout)
        self.assertEqual([line for _, _, line in self.warnings()], [2, 5])
        self.script("const a = document.getElementById('layout'); a.focus(); a.setSelectionRange(0, 0)")
        actions = ActionChains(self.driver)
        for shift, line in ((False, 2), (False, 5), (False, 2), (True, 5), (True, 2), (True, 5)):
            if shift:
                actions.key_down(Keys.SHIFT).send_keys(Keys.F8).key_up(Keys.SHIFT).perform()
            else:
                actions.send_keys(Keys.F8).perform()
            self.assertEqual(self.active(), "layout")
            self.assertEqual(self.caret_line(), line, "shift" if shift else "F8")
        self.assertEqual(self.script("return document.getElementById('layout').value"), layout)
        # from anywhere on the page, from the caret's line on
        self.script("document.getElementById('save').focus()")
        actions.send_keys(Keys.F8).perform()
        self.assertEqual((self.active(), self.caret_line()), ("layout", 2))

    # the preview's tabindex: "0" while it scrolls, none while it shows all
    PREVIEW_STOP = "return document.getElementById('preview').getAttribute('tabindex')"

    def test_the_preview_is_a_tab_stop_while_it_scrolls(self):
        """The receipt's frame is never a stop; the pane it scrolls in is one,
        with a visible focus mark, when the receipt is taller than the pane,
        and its keys scroll it."""
        self.set_layout_text("".join("Row %d\t\t1.00\n" % i for i in range(100)))
        self.assertEqual(self.settled(self.PREVIEW_STOP, "0"), "0")
        self.script("document.getElementById('test-print').focus()")
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(self.active(), "preview")
        outline = self.script("const s = getComputedStyle(document.activeElement);"
                              "return [s.outlineStyle, parseFloat(s.outlineWidth)]")
        self.assertNotEqual(outline[0], "none")
        self.assertGreaterEqual(outline[1], 2)
        self.assertEqual(self.script("return document.getElementById('preview').scrollTop"), 0)
        ActionChains(self.driver).send_keys(Keys.PAGE_DOWN).perform()
        time.sleep(0.3)
        self.assertGreater(self.script("return document.getElementById('preview').scrollTop"), 100)
        # a receipt the pane shows whole: no stop there (the TAB leaves the page)
        self.set_layout_text("Tea\t\t1.90\n")
        self.assertIsNone(self.settled(self.PREVIEW_STOP, None))
        self.script("document.getElementById('test-print').focus()")
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.assertNotIn(self.active(), ("preview", "paper"))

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
        self.set_layout_text("".join("Row %d\t\t1.00\n" % i for i in range(100)))
        self.assertEqual(self.settled(self.PREVIEW_STOP, "0"), "0")
        check("the preview scrollable")
        self.toggle("#examples", True)
        check("the example values")
        self.toggle("#examples", False)
        self.toggle("#printed", True)
        check("the print view")
        self.toggle("#printed", False)
        self.open_layout(self.write("latin1.txt", b"Caf\xe9\t\t2.40\n"))
        check("an offer to convert")

    # ---- the preview and the editor follow each other

    ROW_ON_SCREEN = """
        // where the drawn row holding the text is on the screen, and the pane
        const pane = document.getElementById('preview').getBoundingClientRect();
        const frame = document.getElementById('paper');
        const text = [...frame.contentDocument.querySelectorAll('svg text')].find(t => t.textContent === arguments[0]);
        let top, bottom;
        if (document.getElementById('printed').checked) {
            const c = document.querySelector('#print canvas'), r = c.getBoundingClientRect(), s = r.height / c.height;
            const y = Number(text.getAttribute('y'));
            top = r.top + (y - 20) * s;
            bottom = r.top + (y + 4) * s;
        } else {
            const r = text.getBoundingClientRect(), f = frame.getBoundingClientRect();
            top = f.top + r.top;
            bottom = f.top + r.bottom;
        }
        return {top, bottom, paneTop: pane.top, paneBottom: pane.bottom, paneX: pane.left + pane.width / 2,
                paneY: pane.top + pane.height / 2};"""

    def caret_line(self):
        return self.script("const a = document.getElementById('layout');"
                           "return a.value.slice(0, a.selectionStart).split('\\n').length")

    def test_preview_follows_the_caret_and_a_click_on_a_row_finds_its_line(self):
        """The caret moved to line 81 of a long layout brings its row into
        view, in the drawing and in the print view; a click on a row of the
        paper puts the caret at the start of its line. The first line is
        longer than one read, so it is two rows and every row after it is a
        read further on."""
        lines = ["x" * 1200] + ["Row %d\t\t1.00" % n for n in range(2, 122)]
        self.set_logo(None)
        self.set_layout_text("\n".join(lines) + "\n")
        for printed in (False, True):
            with self.subTest(printed=printed):
                self.toggle("#printed", printed)
                self.script("document.getElementById('preview').scrollTop = 0")
                start = sum(len(line) + 1 for line in lines[:79])
                self.script("const a = document.getElementById('layout'); a.focus(); a.setSelectionRange(arguments[0], arguments[0])",
                            start)
                ActionChains(self.driver).send_keys(Keys.DOWN).perform()
                time.sleep(0.3)
                self.assertEqual(self.caret_line(), 81)
                row = self.script(self.ROW_ON_SCREEN, "Row 81")
                self.assertGreaterEqual(row["top"], row["paneTop"], row)
                self.assertLessEqual(row["bottom"], row["paneBottom"], row)
                # a click on the row drawn nearest the middle of the pane
                texts = ["Row %d" % n for n in range(2, 122)]
                where = {t: self.script(self.ROW_ON_SCREEN, t) for t in texts}
                middle = min(texts, key=lambda t: abs((where[t]["top"] + where[t]["bottom"]) / 2 - row["paneY"]))
                self.assertNotEqual(middle, "Row 81")
                box = where[middle]
                preview = self.find("#preview")
                ActionChains(self.driver).move_to_element_with_offset(
                    preview, 0, int((box["top"] + box["bottom"]) / 2 - box["paneY"])).click().perform()
                time.sleep(0.2)
                self.assertEqual(self.active(), "layout")
                self.assertEqual(self.caret_line(), int(middle.split()[1]))
                self.assertEqual(self.script("const a = document.getElementById('layout');"
                                             "return a.selectionEnd - a.selectionStart"), 0)
                self.assertEqual(self.script("const a = document.getElementById('layout');"
                                             "return a.value.slice(a.selectionStart).split('\\n')[0]"),
                                 middle + "\t\t1.00")
        self.toggle("#printed", False)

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
            lefts = []
            for printed in (False, True):
                with self.subTest(size=(width, height), printed=printed):
                    self.viewport(width, height)
                    self.toggle("#printed", printed)
                    time.sleep(0.2)
                    view = self.paper_in_view()
                    # the print view stands where the drawing stands, at its scale
                    lefts.append((round(view["left"]), round(view["width"])))
                    self.assertEqual(lefts[-1], lefts[0])
                    self.assertGreaterEqual(view["left"], view["paneLeft"], view)
                    self.assertLessEqual(view["right"], view["paneRight"], view)
                    self.assertFalse(view["sideways"], view)
                    if not printed:
                        self.assertLessEqual(abs(view["frame"] - view["body"]), 1, view)
                    self.driver.save_screenshot(os.path.join(
                        shots, "designer-%dx%d%s.png" % (width, height, "-print" if printed else "")))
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
        # from the keyboard: Enter or Space on a name inserts it and nothing else
        for key in (Keys.ENTER, Keys.SPACE):
            with self.subTest(key=repr(key)):
                self.set_layout_text("Total")
                self.script("const a = document.getElementById('layout'); a.setSelectionRange(5, 5);"
                            "document.querySelector('#fields button').focus()")
                before = self.draws()
                ActionChains(self.driver).send_keys(key).perform()
                self.wait_drawn(before)
                time.sleep(0.2)
                self.assertEqual(self.script("return document.getElementById('layout').value"),
                                 "Total\t" + names[0])

    def test_emphasis_keys_and_buttons(self):
        """Ctrl+B, Ctrl+I and Ctrl+U, and the buttons beside the field names,
        wrap the selection in <b>, <i>, <u> (each column's text on its own, a
        field name left alone) or take them away; the receipt is the tool's,
        and the preview and the print view draw bold words wider and darker."""
        value = lambda: self.script("return document.getElementById('layout').value")

        def select(start, end):
            self.script("const a = document.getElementById('layout'); a.focus(); a.setSelectionRange(arguments[0], arguments[1])",
                        start, end)

        def chord(key):
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()

        self.set_layout_text("Total\t\t9.99\nPaid\t\tcharge_value\n")
        select(0, 5)
        chord("b")   # wrapped, the tags selected with it
        self.assertEqual(value(), "<b>Total</b>\t\t9.99\nPaid\t\tcharge_value\n")
        chord("b")   # and taken away
        self.assertEqual(value(), "Total\t\t9.99\nPaid\t\tcharge_value\n")
        chord("i")
        select(3, 8)   # the text between the tags
        chord("i")
        self.assertEqual(value(), "Total\t\t9.99\nPaid\t\tcharge_value\n")
        select(12, 30)   # the second line: its text, not the field name
        chord("u")
        self.assertEqual(value(), "Total\t\t9.99\n<u>Paid</u>\t\tcharge_value\n")
        select(7, 11)
        before = self.draws()
        self.driver.find_element(By.XPATH, "//button[text()='Bold']").click()
        self.wait_drawn(before)
        self.assertEqual(value(), "Total\t\t<b>9.99</b>\n<u>Paid</u>\t\tcharge_value\n")
        self.assertEqual(self.active(), "layout")
        select(5, 5)   # no selection: the tags, and the cursor between them
        chord("i")
        ActionChains(self.driver).send_keys("!").perform()
        self.assertEqual(value(), "Total<i>!</i>\t\t<b>9.99</b>\n<u>Paid</u>\t\tcharge_value\n")
        # what is drawn
        layout = "Total amount due\n<b>Total amount due</b>\n<u>Total</u> <s>amount</s> <i>due</i>\n"
        self.set_logo(None)
        self.set_layout_text(layout)
        expected, err, _ = run_tool(self.tmp, self.write("emphasis.txt", layout.encode()))
        self.assertEqual(err, [])
        self.assertEqual(self.saved_receipt(), expected)
        widths = self.script("const d = document.getElementById('paper').contentDocument;"
                             "return [...d.querySelectorAll('svg text')].slice(0, 2).map(t => t.getComputedTextLength())")
        self.assertGreater(widths[1], widths[0] * 1.03)

        self.toggle("#printed", True)
        _, _, rows = self.print_pixels()
        ink = [sum(sum(1 for g in row if g < 128) for row in rows[y - 28:y + 7]) for y in (30, 60, 90)]
        self.assertGreater(ink[1], ink[0] * 1.1)
        self.assertGreater(ink[2], ink[0])   # the lines under and through
        # the same word twice, the first bold: at the left of a left-to-right
        # row, at the right of a right-to-left one
        layout = "\t<b>Total</b> Total\n\t<b>\u05e9\u05dc\u05d5\u05dd</b> \u05e9\u05dc\u05d5\u05dd\n"
        self.set_layout_text(layout)
        _, _, rows = self.print_pixels()
        for y, bold_side in ((30, "left"), (60, "right")):
            halves = [sum(sum(1 for g in row[a:b] if g < 128) for row in rows[y - 28:y + 7])
                      for a, b in ((0, 288), (288, 576))]
            self.assertGreater(halves[0 if bold_side == "left" else 1], halves[1 if bold_side == "left" else 0], y)
        self.toggle("#printed", False)

    def test_what_a_tab_does_and_the_footer_are_explained(self):
        self.assertIn("TAB", self.find("#editor-hint").text)
        self.assertIn("column", self.find("#editor-hint").text)
        note = self.script("return document.getElementById('paper').contentDocument.querySelector('.footer-note').textContent")
        self.assertIn("printing system", note)

    def test_example_values_kept_after_a_reload_and_defaults_in_the_browsers_language(self):
        """Values the shop typed come back after a reload, like the layout;
        the others are the defaults, whose currency and order of day, month
        and year follow the browser's language (8 December 2026)."""
        field = lambda name: self.find('#example-values input[data-field="%s"]' % name)
        self.toggle("#examples", True)
        defaults = {name: field(name).get_attribute("value") for name in ("charge_time_stamp", "logged_user_oldcredit")}
        for name, value in (("logged_user_name", "\u05de\u05d9\u05d4 \u05dc\u05d5\u05d9"),
                            ("charge_value_sign", "-4.30 \u20aa")):
            before = self.draws()
            field(name).clear()
            field(name).send_keys(value)
            self.wait_drawn(before)
        self.set_layout_text("Cashier\t\tlogged_user_name\nTotal\t\tcharge_value_sign\n")
        time.sleep(0.6)   # kept a moment after the last change
        self.load_page(keep=True)
        self.toggle("#examples", True)
        self.assertEqual(field("logged_user_name").get_attribute("value"), "\u05de\u05d9\u05d4 \u05dc\u05d5\u05d9")
        self.assertEqual(field("charge_value_sign").get_attribute("value"), "-4.30 \u20aa")
        for name, value in defaults.items():
            self.assertEqual(field(name).get_attribute("value"), value)
        texts = [t[2] for t in self.drawn_texts()]
        self.assertIn("\u05de\u05d9\u05d4 \u05dc\u05d5\u05d9", texts)
        self.assertIn("-4.30 \u20aa", texts)
        self.toggle("#examples", False)
        # the defaults by language: the currency of its country; the day,
        # month and year in its order (worked out by hand from each country's
        # custom), the time after them
        cases = [("de-DE", "08.12.2026 21:19:05", "-4,30 \u20ac"),
                 ("en-US", "12/08/2026 21:19:05", "-$4.30"),
                 ("en-GB", "08/12/2026 21:19:05", "-\u00a34.30"),
                 ("he-IL", r"08\D12\D2026 21:19:05", "\u20aa"),
                 ("th", r"08\D12\D2026 21:19:05", "\u0e3f"),
                 ("hi-IN", r"08\D12\D2026 21:19:05", "\u20b9"),
                 ("ja-JP", r"2026\D12\D08 21:19:05", "430")]
        for language, stamp, money in cases:
            with self.subTest(language=language):
                values = self.script("return designer.exampleDefaults(arguments[0])", language)
                self.assertRegex(values["charge_time_stamp"], "^" + stamp + "$")
                self.assertIn(money, values["charge_value_sign"])
                self.assertIn("-", values["charge_value_sign"])
                self.assertEqual(values["charge_time_dmyy"], "08.12.2026")   # the field's own order
                self.assertNotRegex("".join(values.values()), "[\u200e\u200f\u061c\u00a0]")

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
        self.assertIn("on this computer only", self.find("#status").text)
        self.assertFalse(self.script(self.LEAVING))
        expected, _, _ = run_tool(self.tmp, self.write("kept.txt", typed.encode()), LOGO_BMP)
        self.assertEqual(self.saved_receipt(), expected)
