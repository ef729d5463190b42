// warnings.h - a run's warnings, told apart from the second lines that
// follow the warnings about a row.
//
// Every warning about a row's text ("not UTF-8", "not valid XML", "too
// wide", "not a field name", "spaces print as one", "more than three
// columns") is followed by a line that says where, beginning with the
// layout's path and a colon; so is "too long" at the row of a read that cut
// its line, and in the counting pass for a line of 998 bytes that is not
// cut, but not where the counting pass names a read the writing pass will
// name again. Tests of which warnings a run gives and in what order compare
// first_lines(); the second lines' own tests compare them whole.

#ifndef GEN_XML_TESTS_WARNINGS_H
#define GEN_XML_TESTS_WARNINGS_H

#include <string>

inline bool is_row_warning(const std::string &line)
{
    static const char *const kinds[] = {
        " not UTF-8!",        " not valid XML!",       " too wide!",
        " not a field name!", " spaces print as one!", " more than three columns!"};
    if (line.rfind("Warn line ", 0) != 0)
        return false;
    std::string bare = line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r'))
        bare.pop_back();
    for (const char *kind : kinds) {
        const std::string k = kind;
        if (bare.size() > k.size() && bare.compare(bare.size() - k.size(), k.size(), k) == 0)
            return true;
    }
    return false;
}

// `err` without the second line after each row warning. A row warning
// that is not followed by a line beginning with "LAYOUT:" keeps a mark in
// its place, so that the comparison fails; "too long" may stand alone.
inline std::string first_lines(const std::string &err, const std::string &layout)
{
    std::string kept;
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(at, end - at);
        kept += line;
        at = end;
        const bool long_line = line.size() > 10 && line.rfind("Warn line ", 0) == 0 &&
                               line.find(" too long!") != std::string::npos;
        if (long_line && err.compare(at, layout.size() + 1, layout + ":") == 0) {
            end = err.find('\n', at);
            at = end == std::string::npos ? err.size() : end + 1;
        }
        if (!is_row_warning(line))
            continue;
        end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        if (err.compare(at, layout.size() + 1, layout + ":") == 0)
            at = end;
        else
            kept += "<no second line>\n";
    }
    return kept;
}

#endif
