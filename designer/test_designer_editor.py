#!/usr/bin/python3
"""Browser tests of the editor's marks and of right-to-left rows: the line
numbers, TAB shading and warning bands on their lines however the text is
scrolled, and rows in Hebrew and Arabic measured as they are printed. Run by
test_designer.py (same variables), in Chromium or, with BROWSER=firefox, in
Firefox."""

from designer_page import *  # noqa: F401,F403

SIZES = [(1093, 615), (1366, 768), (1920, 1080)]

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

    def viewport(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        time.sleep(0.2)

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


FIELD_NAMES = {"charge_time_stamp", "charge_time_dmyy_hms", "charge_time_yymd_hms", "charge_time_dmyy",
               "charge_time_yymd", "charge_time_hms", "charge_value_sign", "charge_value", "charge_sign",
               "logged_user_name_login", "logged_user_name", "logged_user_login", "logged_user_oldcredit",
               "logged_user_currentcredit", "cfg_hostname", "servercfg_receipt_text", "receipt_id"}


if __name__ == "__main__":
    unittest.main(verbosity=2)
