#!/usr/bin/env python3
"""Check the tool's table of HTML's character names (src/entity_names.h)
against Python's own copy of HTML's names, html.entities: every name the
warnings suggest a number for must be HTML's name for that character."""
import html.entities
import re
import sys

source = open(sys.argv[1], encoding="utf-8").read()
latin1 = re.search(r"latin1_names\[\] = \{(.*?)\};", source, re.S).group(1)
names = {name: 0xA0 + i for i, name in enumerate(re.findall(r'"(\w+)"', latin1))}
others = re.search(r"other_names\[\] = \{(.*?)\n\};", source, re.S).group(1)
for name, code in re.findall(r'\{"(\w+)", (0x[0-9A-Fa-f]+)\}', others):
    names[name] = int(code, 16)

wrong = {n: c for n, c in names.items() if html.entities.name2codepoint.get(n) != c}
required = ("nbsp copy reg trade euro pound yen cent deg middot times divide sect para "
            "laquo raquo ndash mdash hellip bull lsquo rsquo ldquo rdquo shy").split()
accented = [n for n, c in html.entities.name2codepoint.items()
            if 0xC0 <= c <= 0xFF and c not in (0xD7, 0xF7)]
missing = [n for n in required + accented if n not in names]
if len(names) < 96 + 40 or wrong or missing:
    print("entity_names.h: wrong", wrong, "missing", missing, "size", len(names))
    sys.exit(1)
print(f"entity_names.h: {len(names)} names, each HTML's own")
