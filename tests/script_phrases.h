// script_phrases.h - receipt phrases in every script the tool measures, for
// tests/script_width_test.cpp: totals, receipt numbers, thanks, dates,
// amounts due, cash and change, taxes, the shop's own words; with the
// fonts a browser draws them in where Liberation Sans (Arial's widths)
// lacks a character, tried in order, word by word.

#ifndef GEN_XML_SCRIPT_PHRASES_H
#define GEN_XML_SCRIPT_PHRASES_H

#include <string>
#include <vector>

enum class measure { unkerned, full_em, shaped };

struct script_phrases {
    const char *script;
    std::vector<std::string> fonts;   // font files in /usr/share/fonts/truetype/noto/
    measure how;
    std::vector<std::string> phrases;
};

// The scripts measured from the start: Liberation's, CJK, and the Noto
// faces of Arabic to Ethiopic.
std::vector<script_phrases> first_phrases();

// The scripts added since, emoji sequences and currency signs.
std::vector<script_phrases> added_phrases();

#endif
