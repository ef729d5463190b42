#!/usr/bin/env python3
"""Check the tool's bidirectional classes (src/bidi_classes.h) against
Python's own Unicode database, unicodedata.bidirectional: read back from the
header, every character Python knows has the class its Unicode class makes
it; a code point Python has not assigned yet has the default Unicode gives
its block. And the generator, run now on Unicode's data, writes the header
as it is checked in (skipped, with status 77, where the data is missing:
Debian package unicode-data)."""
import os
import re
import subprocess
import sys
import unicodedata

header_path, generator = sys.argv[1], sys.argv[2]
source = open(header_path, encoding="utf-8").read()

kinds = re.findall(r"^    (\w+),", re.search(r"enum class bidi_kind : unsigned char \{(.*?)\};", source,
                                               re.S).group(1), re.M)
bits = int(re.search(r"bidi_kind_bits = (\d+);", source).group(1))
entries = [int(e, 16) for e in re.findall(r"0x[0-9a-f]+", re.search(r"bidi_runs\[\] = \{(.*?)\};", source,
                                                                   re.S).group(1))]
starts = [e >> bits for e in entries]
table = [None] * 0x110000
for i, e in enumerate(entries):
    end = starts[i + 1] if i + 1 < len(entries) else 0x110000
    table[starts[i]:end] = [kinds[e & ((1 << bits) - 1)]] * (end - starts[i])

kind_of = {"L": "ltr", "R": "rtl", "AL": "rtl", "NSM": "mark", "BN": "ignored", "WS": "space",
           "LRI": "isolate", "RLI": "isolate", "FSI": "isolate", "PDI": "isolate_end"}
problems = []
if starts != sorted(starts) or starts[0] != 0 or len(table) != 0x110000:
    problems.append("runs not in order from U+0000")
wrong = [c for c in range(0x110000)
         if unicodedata.bidirectional(chr(c)) and
         table[c] != kind_of.get(unicodedata.bidirectional(chr(c)), "other")]
problems += ["U+%04X: %s, but %s in Python's Unicode %s" % (c, table[c], unicodedata.bidirectional(chr(c)),
                                                           unicodedata.unidata_version) for c in wrong]
# Unassigned code points take their block's default: R in the Hebrew
# block, AL in the Arabic ones, L elsewhere.
for c, kind in ((0x05FF, "rtl"), (0x07BF, "rtl"), (0x1EFFF, "rtl"), (0x0378, "ltr")):
    if unicodedata.bidirectional(chr(c)) == "" and table[c] != kind:
        problems.append("unassigned U+%04X: %s, not %s" % (c, table[c], kind))

data = "/usr/share/unicode/extracted/DerivedBidiClass.txt"
if os.path.exists(data):
    generated = subprocess.run([sys.executable, generator, data], capture_output=True, text=True,
                               check=True).stdout
    if generated != source:
        problems.append("%s differs from what %s writes now" % (header_path, generator))
if problems:
    print("bidi_classes.h:", "\n".join(problems[:20]))
    sys.exit(1)
if not os.path.exists(data):
    print("bidi_classes.h: %d runs agree with Python's Unicode %s; %s is missing (Debian package "
          "unicode-data), so the generator was not run" % (len(entries), unicodedata.unidata_version, data))
    sys.exit(77)
print("bidi_classes.h: %d runs, each character's class as Python's Unicode %s has it, as the generator "
      "writes them" % (len(entries), unicodedata.unidata_version))
