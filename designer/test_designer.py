#!/usr/bin/python3
"""Browser tests of the receipt designer, in headless Chromium driven by
Selenium or, with BROWSER=firefox, in headless Firefox ESR: the page is the
built designer/index.html, opened from disk.

    [BROWSER=firefox] GEN_XML=build/gen_xml DESIGNER=build-designer/designer/index.html \\
        /usr/bin/python3 designer/test_designer.py

The saved receipt is compared with the bytes the command-line tool writes for
the same layout and logo, its warnings with the tool's; what the drawing
shows is measured in the browser. SCREENSHOT names the PNG of the designer
made for the README (default: next to the page, designer.png).
"""

from designer_page import *  # noqa: F401,F403


class Designer(DesignerPage, unittest.TestCase):
    # ---- the tests

    def test_saved_receipt_is_the_tools_bytes(self):
        """One page, one engine, a run after another, with and without a
        logo: each saved receipt is byte for byte the command line's, and the
        warnings are the tool's lines, in its order."""
        long_line = b"x" * 1200 + b"\tend\n"
        cases = [
            ("shop with BMP logo", read_bytes(SHOP), LOGO_BMP),
            ("shop, no logo", read_bytes(SHOP), None),
            ("escaping", b"Fish & Chips\t<b>\t5 < 6\n&#160;&amp;&lt;\t\t&#x20AC; 3\n", None),
            ("a name HTML does not know", b"Price\t\t&nbps;3\n", LOGO_BMP),
            ("HTML's names, written as numbers", b"Caf&eacute;\t\t&euro;&nbsp;3\n&nGt;\n", None),
            ("markup not closed", b"Price <b>big\t\t3\n", None),
            ("emphasis, and markup that hides text", b"<b>Total</b>\t\t<i>9.99</i>\n<big>Sale</big> <u>now</u>\n", None),
            ("field names in a URL and misspelt", b"www.example.com/receipt_id\nReciept: reciept_id\n", None),
            ("lines of 997 to 1,000 bytes", b"".join(b"y" * n + b"\n" for n in (997, 998, 999, 1000)), None),
            ("too wide", b"Cappuccino grande with oat milk and extra foam\nEspresso macchiato doppio\t\tCroissant aux amandes\nOK\t\t1.00\n", None),
            ("UTF-16 file", "\ufeffCaf\u00e9\t\t2.40\r\nTee\t\t1.90\r\n".encode("utf-16-le"), None),
            ("Windows-1252 file", b"Caf\xe9\t\t2.40\r\nCr\xe8me br\xfbl\xe9e\t\t3.10\r\n", None),
            ("PNG logo", read_bytes(SHOP), LOGO_PNG),
            ("line longer than a read", long_line, None),
            ("empty file", b"", None),
            ("grey PNG logo, CR LF", b"Total\t\tcharge_value\r\n", self.write("grey.png", png(40, 20, (128, 128, 128)))),
        ]
        for name, layout, logo in cases:
            with self.subTest(name):
                path = self.write("layout-%d.txt" % cases.index((name, layout, logo)), layout)
                self.set_logo(logo)
                self.open_layout(path)
                expected, err, status = run_tool(self.tmp, path, logo)
                self.assertEqual(status, 0)
                # a receipt no XML parser takes is saved only after a question
                broken = not well_formed(expected)
                self.assertEqual(self.driver.execute_script("return designer.state().broken"), broken)
                self.assertEqual(self.saved_receipt(question=True if broken else None), expected)
                shown = []
                for first, second, _ in self.warnings():
                    shown.append(first)
                    if second is not None:
                        shown.append(second)
                self.assertEqual(shown, err)
        self.set_logo(None)

    def test_logo_dropped_on_the_page(self):
        """A logo file dropped anywhere but the editor becomes the logo."""
        logo = png(30, 12, (200, 30, 30))
        self.set_logo(None)
        self.set_layout_text("Total\t\t4.30\n")
        before = self.draws()
        self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
            const data = new DataTransfer();
            data.items.add(new File([bytes], 'red.png', {type: 'image/png'}));
            document.getElementById('preview').dispatchEvent(
                new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));""",
            base64.b64encode(logo).decode())
        self.wait_drawn(before)
        self.assertIn("red.png", self.find("#no-logo").text)
        expected, _, _ = run_tool(self.tmp, self.write("dropped.txt", b"Total\t\t4.30\n"), self.write("red.png", logo))
        self.assertEqual(self.saved_receipt(), expected)
        self.set_logo(None)

    def test_typed_layout_is_utf8_with_tabs(self):
        """Typed in the editor, the TAB key types a TAB, and the receipt is the
        tool's for the text as UTF-8; the TABs are shaded, the lines numbered."""
        self.set_logo(None)
        typed = "Caf\u00e9\t\t2.40\n\tMerci & \u00e0 bient\u00f4t\n"
        self.type_layout(typed.replace("\n", Keys.ENTER))
        self.assertEqual(self.find("#layout").get_attribute("value"), typed)
        expected, _, _ = run_tool(self.tmp, self.write("typed.txt", typed.encode("utf-8")))
        self.assertEqual(self.saved_receipt(), expected)
        self.assertEqual(self.download("#save-layout"), typed.encode("utf-8"))
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('#backdrop .tab').length"), 3)
        self.assertEqual(self.find("#gutter").text.split(), ["1", "2", "3"])

    def test_warnings_marked_at_their_rows(self):
        """Each warning one list item at its line; the same lines shaded in the
        editor and the same rows on the paper; a click goes to the line."""
        self.set_logo(LOGO_BMP)
        layout = ("Coffee\t\t2.40\n"
                  "Cappuccino grande with oat milk and extra foam\n"
                  "\n"
                  "Espresso macchiato doppio\t\tCroissant aux amandes\n"
                  "Tea\t\t1.90\n")
        self.set_layout_text(layout)
        receipt, err, _ = run_tool(self.tmp, self.write("marked.txt", layout.encode()), LOGO_BMP)
        warned = [int(line.split()[2]) for line in err if line.startswith("Warn line")]
        self.assertEqual(warned, [2, 4])
        self.assertEqual([line for _, _, line in self.warnings()], [2, 4])
        self.assertEqual(self.marked_lines("warn"), [2, 4])
        # on the paper: the baselines of the text elements the tool wrote for those lines
        text = receipt.decode()
        y_of = lambda needle: int(text.split(needle)[0].rsplit('y="', 1)[1].split('"')[0])
        self.assertEqual(sorted(self.marked_baselines("warn")), [y_of(">Cappuccino grande"), y_of(">Espresso")])
        self.driver.find_elements(By.CSS_SELECTOR, "#warnings li")[1].click()
        start, end = self.driver.execute_script(
            "const a = document.getElementById('layout'); return [a.selectionStart, a.selectionEnd]")
        self.assertEqual(layout[start:end], "Espresso macchiato doppio\t\tCroissant aux amandes")

        # A row that is not XML: no drawing at all (no browser can draw such
        # a receipt), said so on the paper; the row is marked in the editor.
        self.set_layout_text("Coffee\t\t2.40\nPrice\t\t&nbps;3\n")
        self.assertEqual([line for _, _, line in self.warnings()], [2])
        self.assertEqual(self.marked_lines("warn"), [2])
        notice = self.driver.execute_script(
            "return document.getElementById('paper').contentDocument.body.textContent")
        self.assertIn("not well-formed XML", notice)

        # A line of 1200 bytes is two reads, so the too-wide row after it is
        # read 3 on line 2: the editor marks the line the second line of the
        # warning names, the paper the row of the read.
        layout = "x" * 1200 + "\nCappuccino grande with oat milk and extra foam\n"
        self.set_logo(None)
        self.set_layout_text(layout)
        receipt, err, _ = run_tool(self.tmp, self.write("long.txt", layout.encode()))
        i = err.index("Warn line 3 too wide!")
        second = err[i + 1] if i + 1 < len(err) and err[i + 1].startswith("long.txt:") else None
        line = int(second.split(":")[1]) if second else 3
        self.assertIn([3, line], [[int(f.split()[2]), ln] for f, _, ln in self.warnings()])
        self.assertIn(line, self.marked_lines("warn"))
        text = receipt.decode()
        y = int(text.split(">Cappuccino grande")[0].rsplit('y="', 1)[1].split('"')[0])
        self.assertIn(y, self.marked_baselines("warn"))

    def test_too_wide_row_overlaps_on_the_paper(self):
        """What the tool calls too wide runs off the drawn paper or into the
        next column, measured in the browser with the page's font; what it
        accepts does not, even a row that nearly fills the paper."""
        # the widest row of W's the tool still accepts, and one W more
        n = 1
        while True:
            _, err, _ = run_tool(self.tmp, self.write("w.txt", b"W" * n))
            if err:
                break
            n += 1
        layout = "\n".join(["W" * (n - 1), "W" * n, "Coffee\t\t2.40",
                            "Espresso macchiato doppio\t\tCroissant aux amandes",
                            "Left text here\tMiddle text here\tRight text here", ""])
        self.set_logo(None)
        self.set_layout_text(layout)
        _, err, _ = run_tool(self.tmp, self.write("wide.txt", layout.encode()))
        too_wide = {int(line.split()[2]) for line in err if line.endswith("too wide!")}
        self.assertIn(2, too_wide)
        self.assertNotIn(1, too_wide)
        self.assertNotIn(3, too_wide)
        rows = self.rows()
        for read in range(1, 6):
            y = 30 * read
            with self.subTest(read=read):
                self.assertEqual(rows[y]["overlaps"], read in too_wide, rows[y])
        self.assertGreater(max(b["x1"] for b in rows[30]["boxes"]), 576 * 0.95)

    def test_scripts_drawn_as_measured(self):
        """Four shops in scripts that Arial lacks or writes right to left,
        drawn in the page's fonts (Noto Sans for the scripts Arial lacks): a
        row runs off the paper or into another column, fields left aside,
        exactly where the tool calls it too wide."""
        if not os.path.exists("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"):
            self.skipTest("Noto Sans is not installed (Debian package fonts-noto-core)")
        self.set_logo(None)
        for name in ("hospital_he", "municipal_ar", "netcafe_th", "college_hi"):
            path = os.path.join(ROOT, "tests", "data", "layouts", name + ".txt")
            with self.subTest(layout=name):
                self.open_layout(path)
                self.assertEqual(self.find("#font-note").get_attribute("class"), "ok")
                _, err, _ = run_tool(self.tmp, self.write(name + ".txt", read_bytes(path)))
                too_wide = {int(line.split()[2]) for line in err if line.endswith("too wide!")}
                for y, row in self.rows().items():
                    boxes = sorted((b for b in row["boxes"] if not b["id"].startswith("tag") and b["x1"] > b["x0"]),
                                   key=lambda b: b["x0"])
                    over = any(b["x0"] < 0 or b["x1"] > 576 for b in boxes) or any(
                        a["x1"] > b["x0"] for a, b in zip(boxes, boxes[1:]))
                    self.assertEqual(over, y // 30 in too_wide, row)

    def test_bold_scripts_drawn_in_their_bold_faces(self):
        """Bold Hindi and Arabic drawn in Noto Sans Devanagari Bold and Noto
        Sans Arabic Bold, as the tool measures them, their regular text in
        the Regular faces: the preview and the print view's font at 1000 px
        against hb-shape's advances at 1000 units per em, Noto's em (a browser
        may round a glyph's advance: 2 units a character; Firefox draws Arabic
        narrower above about 1000 px)."""
        noto = "/usr/share/fonts/truetype/noto/NotoSans{}-{}.ttf"
        liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-{}.ttf"
        texts = {"Devanagari": "\u0915\u0941\u0932 \u0926\u0947\u092f \u0930\u093e\u0936\u093f \u0938\u0939\u093f\u0924 \u0915\u0930",
                 "Arabic": "\u0627\u0644\u0645\u0628\u0644\u063a \u0627\u0644\u0625\u062c\u0645\u0627\u0644\u064a"}
        if not shutil.which("hb-shape"):
            self.skipTest("hb-shape is not installed (Debian package libharfbuzz-bin)")
        for script in texts:
            for face in ("Regular", "Bold"):
                if not os.path.exists(noto.format(script, face)):
                    self.skipTest("Noto Sans %s %s is not installed (Debian package fonts-noto-core)" % (script, face))

        def shaped(text, font):
            out = subprocess.run(["hb-shape", "--output-format=json", "--font-size=1000", "--no-glyph-names",
                                  "--no-clusters", font, text], capture_output=True, text=True, check=True).stdout
            return sum(g["ax"] for g in json.loads(out))

        self.set_logo(None)
        self.set_layout_text("".join("%s\n<b>%s</b>\n" % (t, t) for t in texts.values()))
        self.assertEqual(self.find("#font-note").get_attribute("class"), "ok")
        self.toggle("#printed", True)
        # each text element at 1000 px, and the same text in the print view's
        # font on a canvas of the page
        drawn = self.script(
            "const d = document.getElementById('paper').contentDocument;"
            "const ctx = document.createElement('canvas').getContext('2d');"
            "return [...d.querySelectorAll('svg text')].slice(0, 4).map(t => {"
            "  const bold = t.querySelector('[font-weight=bold]') || t.getAttribute('font-weight') === 'bold';"
            "  t.style.fontSize = '1000px';"
            "  const preview = t.getComputedTextLength();"
            "  t.style.fontSize = '';"
            "  ctx.font = (bold ? 'bold ' : '') + '1000px \"GenXml Arial\", sans-serif';"
            "  return [t.textContent, !!bold, preview, ctx.measureText(t.textContent).width]; })")
        self.toggle("#printed", False)
        self.assertEqual([(text, bold) for text, bold, _, _ in drawn],
                         [(t, bold) for t in texts.values() for bold in (False, True)])
        for (text, bold, preview, printed), (script, face) in zip(
                drawn, [(s, f) for s in texts for f in ("Regular", "Bold")]):
            # the spaces are Arial's, as the tool measures them
            expected = sum(shaped(word, noto.format(script, face)) for word in text.split(" ")) + \
                text.count(" ") * shaped(" ", liberation.format(face))
            with self.subTest(script=script, face=face):
                self.assertAlmostEqual(preview, expected, delta=2 * len(text))
                self.assertAlmostEqual(printed, expected, delta=2 * len(text))

    def test_example_values(self):
        """Fields drawn with example values in the field's own order, editable;
        a row the values push off the paper is marked; the saved receipt still
        holds the field names."""
        self.set_logo(None)
        self.open_layout(SHOP)
        self.toggle("#examples", True)
        texts = {t[2] for t in self.drawn_texts()}
        self.assertIn("08.12.2026 21:19:05", texts)   # charge_time_dmyy_hms
        sign = self.find('#example-values input[data-field="charge_value_sign"]').get_attribute("value")
        self.assertRegex(sign, r"^-.*4[.,]30|^\D*-4[.,]30")   # the browser's currency, a minus
        self.assertIn(sign, texts)
        self.assertNotIn("charge_time_dmyy_hms", texts)
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('#example-warnings li').length"), 0)
        name = self.find('#example-values input[data-field="logged_user_name"]')
        before = self.draws()
        name.clear()
        name.send_keys("Maximiliane Theodora von Hohenzollern-Sigmaringen")
        self.wait_drawn(before)
        self.assertIn("Maximiliane Theodora von Hohenzollern-Sigmaringen", {t[2] for t in self.drawn_texts()})
        cashier_line = read_text(SHOP).split("\n").index("Cashier\t\tlogged_user_name") + 1
        self.assertEqual(self.marked_lines("example"), [cashier_line])
        self.assertEqual(self.marked_baselines("example"), [30 * cashier_line])
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('#example-warnings li').length"), 1)
        expected, _, _ = run_tool(self.tmp, SHOP)
        self.assertEqual(self.saved_receipt(), expected)
        name.clear()
        name.send_keys("Maria Schneider")
        self.toggle("#examples", False)
        self.assertIn("charge_time_dmyy_hms", {t[2] for t in self.drawn_texts()})

    def test_print_view(self):
        """As printed: 576 dots wide, as tall as the receipt, every dot black or
        white; a mid-grey logo becomes a pattern of about half black dots, not
        a smudge; the text is there in black."""
        grey = self.write("grey-logo.png", png(56, 22, (128, 128, 128)))
        self.set_logo(grey)
        self.set_layout_text("Total\t\t12.50\n")
        self.toggle("#printed", True)
        self.assertFalse(self.find("#print").get_attribute("hidden"))
        w, h, rows = self.print_pixels()
        logo = [v for row in rows[10:210] for v in row[20:556]]
        stats = {"w": w, "h": h, "other": sum(1 for row in rows for v in row if v not in (0, 255)),
                 "logo": logo.count(0) / len(logo), "textBlack": sum(row.count(0) for row in rows[225:255])}
        self.assertEqual((stats["w"], stats["h"]), (576, 30 * (2 + 2) + 250))
        self.assertEqual(stats["other"], 0)
        self.assertGreater(stats["logo"], 0.35)
        self.assertLess(stats["logo"], 0.65)
        self.assertGreater(stats["textBlack"], 100)
        self.toggle("#printed", False)
        self.set_logo(None)

    def test_markup_in_a_layout_runs_and_loads_nothing(self):
        """Markup the receipt carries as it stands reaches the drawing, but no
        script runs and nothing is asked of the server it names."""
        server = CountingServer()
        try:
            url = "http://127.0.0.1:%d" % server.port
            layout = "\n".join([
                "<script>parent.pwned = 1; fetch('%s/script')</script>" % url,
                "<image href=\"%s/image.png\" width=\"9\" height=\"9\" onload=\"parent.pwned = 2\"/>" % url,
                "<a href=\"javascript:parent.pwned = 3\"><tspan onclick=\"parent.pwned = 4\">click</tspan></a>",
                "<a href=\"%s/link\">a link to follow</a><a xlink:href=\"%s/xlink\">another</a>" % (url, url),
                "<use href=\"%s/use.svg#x\"/><use xlink:href=\"%s/use2.svg#x\"/>" % (url, url),
                "<style>@import url('%s/style.css'); text { fill: url('%s/fill.svg#p') }</style>" % (url, url),
                "<foreignObject width=\"9\" height=\"9\"><iframe xmlns=\"http://www.w3.org/1999/xhtml\" src=\"%s/frame\"/></foreignObject>" % url,
                "<set attributeName=\"onmouseover\" to=\"parent.pwned = 5\"/>",
                ""])
            self.set_logo(None)
            self.set_layout_text(layout)
            state = self.driver.execute_script("return designer.state()")
            self.assertEqual(state["status"], 0)
            frame = self.find("#paper")
            self.assertEqual(self.driver.execute_script(
                "return arguments[0].contentDocument.querySelectorAll('svg script, svg image, svg iframe').length",
                frame), 3)
            self.driver.execute_script(
                "const d = arguments[0].contentDocument;"
                "for (const e of d.querySelectorAll('svg a, svg tspan')) e.dispatchEvent(new MouseEvent('click', {bubbles: true}));",
                frame)
            # a real click on the link, where it is drawn
            box = self.driver.execute_script(
                "const f = arguments[0], r = f.getBoundingClientRect();"
                "const t = [...f.contentDocument.querySelectorAll('svg a')].find(e => e.textContent === 'a link to follow');"
                "const b = t.getBoundingClientRect();"
                "return [r.left + b.left + b.width / 2, r.top + b.top + b.height / 2]", frame)
            ActionChains(self.driver).move_by_offset(int(box[0]), int(box[1])).click().perform()
            ActionChains(self.driver).move_by_offset(-int(box[0]), -int(box[1])).perform()
            time.sleep(1.0)
            self.assertEqual(self.driver.execute_script("return arguments[0].contentDocument.URL", frame), "about:srcdoc")
            self.assertIsNone(self.driver.execute_script("return window.pwned === undefined ? null : window.pwned"))
            self.assertEqual(server.hits, [])
            self.assertEqual(self.network_requests(), [])
        finally:
            server.close()

    def network_requests(self):
        return network_requests(self.driver)

    def test_page_makes_no_network_request(self):
        """A fresh load and the whole round of use: nothing but the file
        itself, data: and blob: URLs."""
        self.network_requests()   # reading the log empties it
        self.driver.get_log("browser")
        self.load_page()
        self.set_logo(LOGO_BMP)
        self.toggle("#examples", True)
        self.toggle("#printed", True)
        self.saved_receipt()
        self.toggle("#printed", False)
        self.toggle("#examples", False)
        self.set_logo(None)
        self.assertEqual(self.network_requests(), [])
        problems = [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(problems, [])

    def test_page_is_small(self):
        """Page, script and engine in one file, with no font carried: under
        300 KB (the engine's module travels gzipped)."""
        self.assertLess(os.path.getsize(PAGE), 300 * 1024)

    def test_page_carries_no_comments(self):
        """The page's own script and style are inlined without their comments,
        indentation and blank lines (room for the engine); the line breaks
        stay."""
        with open(PAGE, encoding="utf-8") as f:
            page = f.read()
        style = page.split("<style>", 1)[1].split("</style>", 1)[0]
        script = page.rsplit("<script>", 1)[1].split("</script>", 1)[0]
        for name, text in (("style", style), ("script", script)):
            lines = text.strip("\n").split("\n")
            self.assertGreater(len(lines), 100, name)
            kept = [line for line in lines if line[:1] not in ("", " ", "\t") and not line.startswith(("//", "/*"))]
            self.assertEqual(lines, kept, name)

    def test_zz_screenshot_for_the_readme(self):
        """The picture in the README: the example layout and logo, one row too
        wide, its warning listed and marked."""
        self.load_page()
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 1366, "height": 768, "deviceScaleFactor": 1, "mobile": False})
        self.set_logo(LOGO_BMP)
        text = read_text(SHOP).replace("Croissant\t\t1.90\n",
                                         "Croissant\t\t1.90\nCappuccino grande with oat milk and foam\t\t3.20\n")
        self.set_layout_text(text)
        self.assertEqual(len(self.warnings()), 1)
        self.driver.execute_script("document.getElementById('layout').blur()")
        self.driver.save_screenshot(SCREENSHOT)
        self.assertTrue(os.path.getsize(SCREENSHOT) > 10000)
        self.set_logo(None)


class WithoutTheFonts(unittest.TestCase):
    """On a computer without the fonts the widths come from, the page says
    that its drawing does not have the printed widths: without Arial,
    Liberation Sans and Arimo, and, for a script in the layout, without its
    Noto Sans."""

    def setUp(self):
        if not os.path.exists(PAGE):
            self.skipTest("no designer page at " + PAGE)
        self.tmp = tempfile.mkdtemp(prefix="designer-fonts-")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_without_arial_widths(self):
        driver = browser_with_fonts(self.tmp, ["/usr/share/fonts/truetype/dejavu"])
        try:
            note = driver.find_element(By.ID, "font-note")
            self.assertEqual(note.get_attribute("class"), "error")
            self.assertIn("NOT the printed ones", note.text)
            self.assertIsNone(driver.execute_script("return designer.state().font"))
        finally:
            driver.quit()

    def test_without_a_scripts_noto_sans(self):
        driver = browser_with_fonts(self.tmp, ["/usr/share/fonts/truetype/dejavu",
                                               "/usr/share/fonts/truetype/liberation2"])
        try:
            note = driver.find_element(By.ID, "font-note")
            for layout, lacking in (("Total\t\t12.50\n", None), ("\u0e23\u0e27\u0e21\t\t12.50\n", "Thai"),
                                    ("\u05e1\u05d4\"\u05db\t\t12.50\n", None)):
                with self.subTest(layout=layout):
                    before = driver.execute_script("return designer.state().draws")
                    driver.execute_script("const a = document.getElementById('layout'); a.value = arguments[0];"
                                          "a.dispatchEvent(new Event('input'));", layout)
                    deadline = time.time() + 10
                    while time.time() < deadline and driver.execute_script(
                            "return designer.state().draws") == before:
                        time.sleep(0.02)
                    if lacking:
                        self.assertEqual(note.get_attribute("class"), "error")
                        self.assertIn("lacks Noto Sans " + lacking + ":", note.text)
                    else:
                        self.assertEqual(note.get_attribute("class"), "ok", note.text)
        finally:
            driver.quit()


if __name__ == "__main__":
    # and the tests of the page in use, in the same run
    from test_designer_use import *  # noqa: E402,F401,F403
    from test_designer_convert import *  # noqa: E402,F401,F403
    from test_designer_editor import *  # noqa: E402,F401,F403
    from test_designer_direction import *  # noqa: E402,F401,F403
    unittest.main(verbosity=2)
