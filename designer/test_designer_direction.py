#!/usr/bin/python3
"""Browser test of the designer with right-to-left rows: the preview is the
receipt, so a Hebrew row ending in "!" is drawn with its "!" at the left,
where a Hebrew reader ends, as the browser places the characters; and a
Hebrew row too wide for the paper is marked where it stands. Run by
test_designer.py (same variables)."""

from designer_page import *  # noqa: F401,F403

THANKS = "תודה שקניתם אצלנו, להתראות!"
TOO_WIDE = "תודה רבה שקניתם אצלנו היום, נשמח לראותכם שוב בקרוב מאוד!"

# Each drawn character of a row's text element, by the browser's layout of
# it: the character and the left and right edges of its box (a range over
# the character: Firefox's getExtentOfChar skips the row's direction mark
# in its count, so its boxes would stand one character off).
CHARACTERS = """
    const d = document.getElementById('paper').contentDocument;
    const node = d.getElementById(arguments[0]).firstChild, s = node.data, out = [];
    const range = d.createRange();
    for (let i = 0; i < s.length; i++) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const box = range.getBoundingClientRect();
        out.push([s[i], box.left, box.right]);
    }
    return out;"""


class DesignerRightToLeft(DesignerPage, unittest.TestCase):

    def test_hebrew_row_prints_its_exclamation_mark_at_the_left(self):
        layout = THANKS + "\n\t" + THANKS + "\n" + TOO_WIDE + "\nשלום\n"
        self.set_layout_text(layout)
        receipt, err, _ = run_tool(self.tmp, self.write("rtl.txt", layout.encode()))
        self.assertEqual([w for w in err if w.startswith("Warn")], ["Warn line 3 too wide!"])
        for id in ("text0001", "text0002"):
            chars = [c for c in self.driver.execute_script(CHARACTERS, id) if c[2] > c[1]]
            self.assertEqual("".join(c[0] for c in chars), THANKS, id)
            mark = next(c for c in chars if c[0] == "!")
            letters = [c for c in chars if c[0] not in "!, "]
            # the "!" left of every letter, the first letter at the right
            self.assertLessEqual(mark[2], min(c[1] for c in letters) + 0.5, id)
            self.assertEqual(max(letters, key=lambda c: c[2])[0], THANKS[0], id)
        # the columns stay where the tool puts them: the left text starts at
        # the paper's left edge, the centred one about the middle
        rows = self.rows()
        text = receipt.decode()
        y_of = lambda id: int(text.split('id="%s"' % id)[1].split('y="', 1)[1].split('"')[0])
        left, centre = (next(b for b in rows[y_of(id)]["boxes"] if b["id"] == id) for id in ("text0001", "text0002"))
        self.assertAlmostEqual(left["x0"], 0, delta=1)
        self.assertAlmostEqual((centre["x0"] + centre["x1"]) / 2, 288, delta=1)
        # the row too wide runs off the paper's right edge, and is marked there
        y = y_of("text0003")
        self.assertGreater(rows[y]["boxes"][0]["x1"], 576)
        self.assertEqual(self.marked_baselines("warn"), [y])


if __name__ == "__main__":
    unittest.main(verbosity=2)
