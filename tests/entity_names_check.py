#!/usr/bin/env python3
"""Check the tool's list of HTML's character names (src/entity_names.h)
against Python's own copy, html.entities.html5: read back from the header,
every name HTML writes with its ';' is there, with the characters it stands
for, and nothing else; and the generator, run now, writes the header as it
is checked in."""
import html.entities
import re
import subprocess
import sys

header_path, generator = sys.argv[1], sys.argv[2]
source = open(header_path, encoding="utf-8").read()

text = "".join(re.findall(r'"([^"]*)"', re.search(r"html_name_text\[\] =(.*?);\n", source, re.S).group(1)))
names = text.split(";")[:-1]
codes = [int(c) for c in re.findall(r"\d+", re.search(r"html_name_codes\[html_name_count\] = \{(.*?)\};",
                                                      source, re.S).group(1))]
seconds = {int(i): int(c) for i, c in re.findall(r"\{(\d+),(\d+)\}",
                                                 re.search(r"html_name_seconds\[\] = \{(.*?)\};",
                                                           source, re.S).group(1))}
table = {}
for i, name in enumerate(names[:len(codes)]):
    chars = chr(codes[i]) + (chr(seconds[i]) if i in seconds else "")
    table[name + ";"] = chars

expected = {k: v for k, v in html.entities.html5.items() if k.endswith(";")}
problems = []
if len(codes) != len(names):
    problems.append("%d names but %d codes" % (len(names), len(codes)))
if names != sorted(names, key=lambda n: n.encode()):
    problems.append("names not sorted byte by byte")
problems += ["wrong: %s" % k for k in table if expected.get(k) != table[k]]
problems += ["missing: %s" % k for k in expected if k not in table]
# The two-character names and the legacy forms are the cases that matter.
if table.get("nGt;") != "\u226b\u20d2" or table.get("nbsp;") != "\xa0":
    problems.append("nGt; or nbsp;")
generated = subprocess.run([sys.executable, generator], capture_output=True, text=True, check=True).stdout
if generated != source:
    problems.append("%s differs from what %s writes now" % (header_path, generator))
if problems:
    print("entity_names.h:", "\n".join(problems[:20]))
    sys.exit(1)
print("entity_names.h: %d names, each HTML's own, as the generator writes them" % len(names))
