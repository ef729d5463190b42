// decimal.h - numbers kept as the decimal text they are written as.
//
// The writer puts an element number and a baseline into every text element.
// Each is kept as its text, so that moving it on to the next element or row
// changes a digit or two instead of converting it anew.
//
// Contract
//
//   decimal_set(d, v) sets d to v (from 0 up), with zeros in front to
//   d->width digits. decimal_move(d, v) moves d on to v; decimal_next(d) to
//   the next number. put_decimal(p, d) copies d's text to p (which has room
//   for all of d->text) and returns the end of the digits.

#ifndef GEN_XML_DECIMAL_H
#define GEN_XML_DECIMAL_H

#include <cstring>

// A number from 0 up and its text, with zeros in front to at least `width`
// digits.
struct decimal {
    long long value;
    int width;
    int len;
    char text[24];
};

// Set d to v, with zeros in front to d->width digits.
inline void decimal_set(decimal *d, long long v)
{
    char digits[sizeof d->text];
    int n = 0;
    unsigned long long u = static_cast<unsigned long long>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n < d->width)
        digits[n++] = '0';
    std::memset(d->text, 0, sizeof d->text);
    for (int i = 0; i < n; ++i)
        d->text[i] = digits[n - 1 - i];
    d->value = v;
    d->len = n;
}

// Add `digit` (0 to 9) to the place `place` digits from the end of d's
// text, as an odometer turns: a place that passes 9 rolls over and the
// place before it takes the carry, and a carry off the front gives the text
// a new first digit. The value is the caller's to keep.
inline void decimal_turn(decimal *d, int place, unsigned digit)
{
    int i = d->len - 1 - place;
    while (digit != 0) {
        if (i < 0) {
            std::memmove(d->text + 1, d->text, static_cast<std::size_t>(d->len));
            d->text[0] = '0';
            ++d->len;
            i = 0;
        }
        const unsigned sum = static_cast<unsigned>(d->text[i] - '0') + digit;
        digit = sum >= 10 ? 1 : 0;
        d->text[i] = static_cast<char>('0' + sum - 10 * digit);
        --i;
    }
}

// Move d on to v. Element numbers grow by one and baselines by 30 from one
// use to the next, so a step below 100 turns the last two places of the
// text; anything else is set anew.
inline void decimal_move(decimal *d, long long v)
{
    if (v == d->value)
        return;
    if (v < d->value || v - d->value > 99) {
        decimal_set(d, v);
        return;
    }
    const auto step = static_cast<unsigned>(v - d->value);
    decimal_turn(d, 1, step / 10);
    decimal_turn(d, 0, step % 10);
    d->value = v;
}

// Move d on to the next number, as an odometer turns by one: the last
// digit goes up, and every 9 before it rolls over to 0.
inline void decimal_next(decimal *d)
{
    int i = d->len - 1;
    while (i >= 0 && d->text[i] == '9')
        d->text[i--] = '0';
    if (i >= 0) {
        ++d->text[i];
    } else {
        std::memmove(d->text + 1, d->text, static_cast<std::size_t>(d->len));
        d->text[0] = '1';
        ++d->len;
    }
    ++d->value;
}

// Put d's text at p and return its end. The whole array is copied, a copy
// of fixed size that needs no call; the bytes past the text are overwritten
// by what comes next.
inline char *put_decimal(char *p, const decimal *d)
{
    std::memcpy(p, d->text, sizeof d->text);
    return p + d->len;
}

#endif
