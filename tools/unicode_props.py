"""Unicode's character data as tools/font_widths.py needs it: general
categories, scripts, joining types, Indic syllabic categories and the emoji
properties, read from the files of Debian's unicode-data package. Each
reader returns the file's version line with what it read."""

import os

UCD = "/usr/share/unicode"


def _lines(name):
    """The version (the first line, without '#') and the data lines of a
    file, each split at ';' into its stripped fields, comments removed."""
    with open(os.path.join(UCD, name), encoding="utf-8") as f:
        version = f.readline().strip("# \n")
        rows = []
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                rows.append([x.strip() for x in line.split(";")])
    return version, rows


def _range(field):
    first, _, last = field.partition("..")
    return range(int(first, 16), int(last or first, 16) + 1)


def _property(name):
    """code point -> value, for a file of ranges and one value each."""
    version, rows = _lines(name)
    values = {}
    for row in rows:
        for cp in _range(row[0]):
            values[cp] = row[1]
    return version, values


def categories():
    """General category of every assigned code point."""
    return _property("extracted/DerivedGeneralCategory.txt")


def scripts():
    return _property("Scripts.txt")


def script_extensions():
    """code point -> list of script codes (short names), where listed."""
    version, rows = _lines("ScriptExtensions.txt")
    values = {}
    for row in rows:
        for cp in _range(row[0]):
            values[cp] = row[1].split()
    return version, values


def script_names():
    """Short script code -> long name (Deva -> Devanagari)."""
    _, rows = _lines("PropertyValueAliases.txt")
    return {row[1]: row[2] for row in rows if row[0] == "sc"}


def prepended_concatenation_marks():
    """Format characters that print: the prepended concatenation marks."""
    version, rows = _lines("PropList.txt")
    return version, {cp for row in rows if row[1] == "Prepended_Concatenation_Mark"
                     for cp in _range(row[0])}


def joining_types():
    """code point -> joining type (R, D, L, C, U, T), as listed."""
    version, rows = _lines("ArabicShaping.txt")
    return version, {int(row[0], 16): row[2] for row in rows}


def indic_categories():
    return _property("IndicSyllabicCategory.txt")


def emoji_properties():
    """property -> set of code points, for Emoji, Emoji_Presentation,
    Emoji_Modifier, Emoji_Modifier_Base, Emoji_Component,
    Extended_Pictographic."""
    with open(os.path.join(UCD, "emoji/emoji-data.txt"), encoding="utf-8") as f:
        version = next(line for line in f if "Emoji Version" in line)
    version = "emoji-data.txt, Emoji " + version.split("Emoji Version")[1].split()[0]
    _, rows = _lines("emoji/emoji-data.txt")
    props = {}
    for row in rows:
        props.setdefault(row[1], set()).update(_range(row[0]))
    return version, props


def emoji_zwj_pairs():
    """The pairs of emoji that a zero-width joiner joins into one glyph in
    some recommended sequence: (before, after), each without its
    presentation selector and skin tone."""
    _, rows = _lines("emoji/emoji-zwj-sequences.txt")
    with open(os.path.join(UCD, "emoji/emoji-zwj-sequences.txt"), encoding="utf-8") as f:
        version = next(line for line in f if line.startswith("# Version:"))
    version = "emoji-zwj-sequences.txt, Emoji " + version.split(":")[1].strip()
    pairs = set()
    for row in rows:
        codes = [int(x, 16) for x in row[0].split()
                 if int(x, 16) != 0xFE0F and not 0x1F3FB <= int(x, 16) <= 0x1F3FF]
        for k in range(1, len(codes) - 1):
            if codes[k] == 0x200D:
                pairs.add((codes[k - 1], codes[k + 1]))
    return version, pairs


def nukta_compositions(indic):
    """(consonant, nukta, composed) for every character whose canonical
    decomposition is a letter and a nukta (UnicodeData.txt)."""
    found = []
    with open(os.path.join(UCD, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            parts = fields[5].split()
            if len(parts) == 2 and not parts[0].startswith("<"):
                base, mark = int(parts[0], 16), int(parts[1], 16)
                if indic.get(mark) == "Nukta":
                    found.append((base, mark, int(fields[0], 16)))
    return found
