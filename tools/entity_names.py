#!/usr/bin/python3
"""Write src/entity_names.h: HTML's named character references.

A layout copied from a web page or an e-mail holds HTML's names for
characters (&nbsp; &eacute; &euro;), which no XML parser knows; the receipt
writer puts the numbers they stand for in their place. The list is HTML's
own, as Python's html.entities.html5 carries it; only the names written with
their ';' count (html5 also lists old forms without it, such as "amp").

    tools/entity_names.py > src/entity_names.h

tests/entity_names_check.py runs this and compares its output with the
checked-in file.
"""

import html.entities

WIDTH = 100  # the code style's column limit


def entries():
    """(name, code points) for every name with its ';', sorted byte by byte."""
    names = []
    for key, chars in html.entities.html5.items():
        if not key.endswith(";"):
            continue
        codes = [ord(c) for c in chars]
        assert 1 <= len(codes) <= 2, key
        assert key[:-1].isascii() and key[:-1].isalnum(), key
        names.append((key[:-1], codes))
    names.sort(key=lambda e: e[0].encode("ascii"))
    return names


def packed(items, indent, sep):
    """items joined by sep in lines of at most WIDTH columns."""
    lines, line = [], indent
    for item in items:
        if len(line) + len(item) + len(sep) > WIDTH:
            lines.append(line.rstrip())
            line = indent
        line += item + sep
    lines.append(line.rstrip())
    return "\n".join(lines)


def main():
    names = entries()
    longest = max(len(n) for n, _ in names)
    # The most bytes the numbers of one reference take for each byte of it:
    # "&#" digits ";" per character, against "&" name ";".
    growth = max(sum(len("&#%d;" % c) for c in codes) / (len(n) + 2) for n, codes in names)
    text_lines = []
    line = ""
    for name, _ in names:
        if len(line) + len(name) + 1 > WIDTH - 6:
            text_lines.append('    "%s"' % line)
            line = ""
        line += name + ";"
    text_lines.append('    "%s"' % line)
    print("""// entity_names.h - HTML's named character references (&nbsp; &eacute;
// &euro; ...), with the characters they stand for.
// Written by tools/entity_names.py from Python's html.entities.html5; do not
// edit.
//
// html_name_text holds every name HTML defines with its ';' (%d of them),
// each without its '&' and followed by its ';', sorted byte by byte for a
// binary search. html_name_codes[i] is the character the i-th name stands
// for; a name that stands for two characters is also in html_name_seconds,
// by its number, with its second character.

#ifndef GEN_XML_ENTITY_NAMES_H
#define GEN_XML_ENTITY_NAMES_H

inline constexpr int html_name_count = %d;
inline constexpr int html_name_longest = %d;

// The most bytes the numeric references (&#N;) of a name take for each byte
// of the name's reference (&name;), rounded up from %.2f.
inline constexpr int html_name_growth = %d;

struct html_name_second {
    int index;
    char32_t code;
};

// clang-format off
inline constexpr char html_name_text[] =
%s;

inline constexpr char32_t html_name_codes[html_name_count] = {
%s
};

inline constexpr html_name_second html_name_seconds[] = {
%s
};
// clang-format on

#endif""" % (len(names), len(names), longest, growth, -(-growth // 1),
             "\n".join(text_lines),
             packed([str(c[0]) for _, c in names], "    ", ","),
             packed(["{%d,%d}" % (i, c[1]) for i, (_, c) in enumerate(names) if len(c) > 1],
                    "    ", ",")))


if __name__ == "__main__":
    main()
