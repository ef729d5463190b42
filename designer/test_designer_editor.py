#!/usr/bin/python3
"""Browser tests of the editor's marks and of right-to-left rows: the line
numbers, TAB shading and warning bands on their lines however the text is
scrolled, and rows in Hebrew and Arabic measured as they are printed. Run by
test_designer.py (same variables), in Chromium or, with BROWSER=firefox, in
Firefox."""

from designer_page import *  # noqa: F401,F403

# Where the editor's layers put a line: the textarea's line (from its box,
# padding, line height and scroll position), the backdrop's line and the
# gutter's number, as tops in the window.
LINE_TOPS = """
const n = arguments[0];
const a = document.getElementById('layout'), b = document.getElementById('backdrop');
const g = document.getElementById('gutter');
const s = getComputedStyle(a), r = a.getBoundingClientRect();
const text = r.top + parseFloat(s.borderTopWidth) + parseFloat(s.paddingTop) +
    (n - 1) * parseFloat(s.lineHeight) - a.scrollTop;
const range = document.createRange(), node = g.firstChild, at = g.textContent.indexOf('\\n' + n + '\\n') + 1;
range.setStart(node, at);
range.setEnd(node, at + String(n).length);
return {text, backdrop: b.children[n - 1].getBoundingClientRect().top, gutter: range.getBoundingClientRect().top,
        bottom: r.top + a.clientHeight, scrolled: [a.scrollTop, a.scrollLeft, b.scrollTop, b.scrollLeft, g.scrollTop],
        wide: a.scrollWidth > a.clientWidth};"""


class EditorMarksAndRightToLeft(DesignerPage, unittest.TestCase):

    def setUp(self):
        self.load_page()

    def test_marks_stay_on_their_lines_scrolled_to_the_end(self):
        """With a horizontal scroll bar, the text scrolled to its last line
        and its right end (Ctrl+End, as a user gets there): each line's
        number, shading and band beside that line, at three screen sizes."""
        wide = "Cappuccino grande with oat milk, extra foam, cinnamon and a shot of vanilla syrup %d"
        lines = ["Article %d\t\t%d.00" % (i, i) if i % 7 else wide % i for i in range(1, 81)]
        self.set_layout_text("\n".join(lines) + "\n")
        self.assertEqual(self.marked_lines("warn"), [i for i in range(1, 81) if i % 7 == 0])
        for width, height in SIZES:
            with self.subTest(size=(width, height)):
                self.viewport(width, height)
                self.driver.execute_script("const a = document.getElementById('layout'); a.focus();"
                                           "a.setSelectionRange(0, 0); a.scrollTop = 0; a.scrollLeft = 0")
                ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(Keys.END).key_up(Keys.CONTROL).perform()
                # then along the last long line to its end, which scrolls right
                ActionChains(self.driver).send_keys(Keys.UP * 4).send_keys(Keys.END).perform()
                time.sleep(0.3)
                for n in (81, 80, 77, 70):
                    tops = self.driver.execute_script(LINE_TOPS, n)
                    self.assertTrue(tops["wide"], "no horizontal scroll bar")
                    self.assertGreater(tops["scrolled"][1], 0, tops)
                    scrolled = tops["scrolled"]
                    self.assertEqual(scrolled[2:], [scrolled[0], scrolled[1], scrolled[0]], tops)
                    if tops["text"] < tops["bottom"]:
                        self.assertAlmostEqual(tops["backdrop"], tops["text"], delta=1, msg=(n, tops))
                        self.assertAlmostEqual(tops["gutter"], tops["text"], delta=3, msg=(n, tops))
                self.assertIn(77, self.marked_lines("warn"))

    def longest_that_fits(self, word, column):
        """The longest row of the word repeated that the tool accepts in the
        given column (0, 1, 2: left, centre, right)."""
        n = 1
        while True:
            row = "\t" * column + " ".join([word] * n)
            _, err, _ = run_tool(self.tmp, self.write("fits.txt", row.encode()))
            if err:
                return "\t" * column + " ".join([word] * (n - 1))
            n += 1

    def test_right_to_left_rows_that_fit_are_not_flagged(self):
        """Rows in Hebrew and Arabic that the tool accepts, nearly as wide
        as the paper, left, centred and right, and the Hebrew and Arabic
        shops: with the example values shown, no row without a field is
        flagged (its text is the one the tool measured), in both browsers."""
        if not os.path.exists("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"):
            self.skipTest("Noto Sans is not installed (Debian package fonts-noto-core)")
        self.set_logo(None)
        rows = [self.longest_that_fits(word, column) for word in ("\u05e9\u05dc\u05d5\u05dd", "\u0633\u0644\u0627\u0645")
                for column in (0, 1, 2)]
        rows.append("\u05dc\u05d7\u05dd \u05de\u05d7\u05de\u05e6\u05ea\t\t\u20aa24.90")
        # Arabic at the paper's left edge: its ink reaches past its advance
        rows += ["\u0627\u0644\u062a\u0627\u0631\u064a\u062e", "\u0627\u0633\u0645 \u0627\u0644\u0645\u0631\u0627\u062c\u0639",
                 "\u0627\u0644\u0645\u062c\u0645\u0648\u0639 \u0627\u0644\u0645\u062f\u0641\u0648\u0639\t\t\u0627\u0644\u0648\u0642\u062a"]
        self.set_layout_text("\n".join(rows) + "\n")
        self.assertEqual(self.warnings(), [])
        self.toggle("#examples", True)
        try:
            measured = self.rows()
            self.assertEqual([row for row in measured.values() if row["overlaps"]], [])
            # nearly as wide as the paper: the measure is not merely generous
            for y, row in measured.items():
                if y < 30 * 7:
                    self.assertGreater(max(b["x1"] for b in row["boxes"]) - min(b["x0"] for b in row["boxes"]),
                                       576 * 0.85, row)
            self.assertEqual(self.driver.execute_script(
                "return document.querySelectorAll('#example-warnings li').length"), 0)
            for name in ("hospital_he", "municipal_ar"):
                with self.subTest(layout=name):
                    path = os.path.join(ROOT, "tests", "data", "layouts", name + ".txt")
                    self.open_layout(path)
                    lines = read_text(path).split("\n")
                    with_fields = {i + 1 for i, line in enumerate(lines)
                                   if any(cell in FIELD_NAMES for cell in line.split("\t"))}
                    flagged = {row["y"] // 30 for row in self.rows().values() if row["overlaps"]}
                    _, err, _ = run_tool(self.tmp, self.write(name + ".txt", read_bytes(path)))
                    too_wide = {int(line.split()[2]) for line in err if line.endswith("too wide!")}
                    self.assertEqual(flagged - with_fields, too_wide - with_fields)
        finally:
            self.toggle("#examples", False)


# The backdrop's line n as drawn: [kind, left, right, text] of each column
# and TAB, in the line's logical order; and the drawn caret's left, if shown.
DRAWN_LINE = """
const div = document.getElementById('backdrop').children[arguments[0] - 1];
const parts = [...div.children].map(e => { const r = e.getBoundingClientRect();
    return [e.className === 'tab' ? 'tab' : 'column', r.left, r.right, e.textContent]; });
const caret = document.getElementById('caret');
return [parts, caret.hidden ? null : caret.getBoundingClientRect().left];"""


class EditorColumnsInPlace(DesignerPage, unittest.TestCase):
    """A row that mixes right-to-left and left-to-right columns: the editor
    shows its columns left to right, each in its own direction, with the
    caret, the selection and the TABs where its characters are drawn."""

    LINES = ["\u05dc\u05d7\u05dd \u05de\u05d7\u05de\u05e6\u05ea\t\t\u20aa24.90",
             "\u20aa 25.00\t\t\u05e6\u05d9\u05dc\u05d5\u05dd \u05de\u05e1\u05de\u05db\u05d9\u05dd",
             "\u0645\u0631\u062d\u0628\u0627\tCoffee 2\t\u062f\u064a\u0646\u0627\u0631 \u0661\u0662\u066b\u0665\u0660",
             "Tea\t\t1.90"]

    def setUp(self):
        self.load_page()
        self.set_layout_text("\n".join(self.LINES) + "\n")

    def select(self, start, end):
        self.driver.execute_script("const a = document.getElementById('layout'); a.focus();"
                                   "a.setSelectionRange(arguments[0], arguments[1])", start, end)
        time.sleep(0.15)

    def test_columns_left_to_right_with_the_caret_at_its_character(self):
        # what is seen is the backdrop's text, not the textarea's
        colours = self.driver.execute_script(
            "return [getComputedStyle(document.getElementById('layout')).color,"
            "getComputedStyle(document.getElementById('backdrop')).color]")
        self.assertEqual(colours[0], "rgba(0, 0, 0, 0)")
        self.assertNotEqual(colours[1], "rgba(0, 0, 0, 0)")
        offset = 0
        for n, line in enumerate(self.LINES, 1):
            with self.subTest(line=line):
                parts, _ = self.driver.execute_script(DRAWN_LINE, n)
                # the line's columns and TABs as typed, and drawn left to right in that order
                self.assertEqual("".join(p[3] for p in parts), line)
                for a, b in zip(parts, parts[1:]):
                    self.assertLessEqual(a[2], b[1] + 0.5, (a, b))
                # the caret at the start of each column: at its left edge when
                # the column runs left to right, at its right edge otherwise
                at = offset
                for kind, left, right, text in parts:
                    if kind == "column":
                        self.select(at, at)
                        _, caret = self.driver.execute_script(DRAWN_LINE, n)
                        rtl = text[0] in "\u05dc\u05e6\u0645\u062f"
                        self.assertAlmostEqual(caret, right if rtl else left, delta=2.5, msg=(text, parts, caret))
                    at += len(text)
            offset += len(line) + 1
        # a selection across a column: shaded on the backdrop's text
        start = self.LINES[0].index("\u05de")
        self.select(start, start + 5)
        self.assertEqual(self.driver.execute_script(
            "const h = CSS.highlights.get('layout-selection'); return h ? [...h].map(r => r.toString()) : null"),
            [self.LINES[0][start:start + 5]])
        self.assertIsNone(self.driver.execute_script(DRAWN_LINE, 1)[1])
        # typing: seen at once, where it was typed
        self.select(len(self.LINES[0]), len(self.LINES[0]))
        ActionChains(self.driver).send_keys("7").perform()
        time.sleep(0.15)
        parts, caret = self.driver.execute_script(DRAWN_LINE, 1)
        self.assertEqual(parts[-1][3], "\u20aa24.907")
        self.assertAlmostEqual(caret, parts[-1][2], delta=2.5)
        self.driver.execute_script("document.getElementById('layout').blur()")
        time.sleep(0.15)
        self.assertIsNone(self.driver.execute_script(DRAWN_LINE, 1)[1])


FIELD_NAMES = {"charge_time_stamp", "charge_time_dmyy_hms", "charge_time_yymd_hms", "charge_time_dmyy",
               "charge_time_yymd", "charge_time_hms", "charge_value_sign", "charge_value", "charge_sign",
               "logged_user_name_login", "logged_user_name", "logged_user_login", "logged_user_oldcredit",
               "logged_user_currentcredit", "cfg_hostname", "servercfg_receipt_text", "receipt_id"}


if __name__ == "__main__":
    unittest.main(verbosity=2)
