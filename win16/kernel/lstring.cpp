// The KERNEL string functions over CP932 text: lead bytes, stepping, copy and comparison.
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cstring>

namespace {

// Folds ASCII letters only; CP932 has no other case.
unsigned char Fold(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

int Compare(LPCSTR a, LPCSTR b, bool ignoreCase) {
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    bool trail = false; // a trail byte may look like a letter and must not be folded
    for (;; ++p, ++q) {
        unsigned char x = *p;
        unsigned char y = *q;
        if (ignoreCase && !trail) {
            x = Fold(x);
            y = Fold(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
        trail = !trail && win16::IsLeadByte(*p);
    }
}

} // namespace

// IsDBCSLeadByte: first byte of a two-byte character.
BOOL IsDBCSLeadByte(BYTE c) {
    return win16::IsLeadByte(c) ? TRUE : FALSE;
}

// AnsiNext: the character after current; stays on the terminating NUL.
LPSTR AnsiNext(LPCSTR current) {
    if (!current || !*current)
        return const_cast<LPSTR>(current);
    if (win16::IsLeadByte(static_cast<unsigned char>(current[0])) && current[1])
        return const_cast<LPSTR>(current + 2);
    return const_cast<LPSTR>(current + 1);
}

// AnsiPrev: the start of the character before current, found by walking from start.
LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
    if (!start || !current || current <= start)
        return const_cast<LPSTR>(start);
    LPCSTR p = start;
    for (;;) {
        LPCSTR next = AnsiNext(p);
        if (next >= current || next == p)
            return const_cast<LPSTR>(p);
        p = next;
    }
}

// lstrlen: length in bytes.
int16_t lstrlen(LPCSTR text) {
    if (!text)
        return 0;
    const std::size_t n = std::strlen(text);
    return static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
}

// lstrcpy: copies src with its NUL into dest.
LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest || !src)
        return nullptr;
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

// lstrcat: appends src to dest.
LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest || !src)
        return nullptr;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

// lstrcmp: byte order, -1, 0 or 1.
int16_t lstrcmp(LPCSTR a, LPCSTR b) {
    return static_cast<int16_t>(Compare(a, b, false));
}

// lstrcmpi: as lstrcmp, ASCII letters compared without case.
int16_t lstrcmpi(LPCSTR a, LPCSTR b) {
    return static_cast<int16_t>(Compare(a, b, true));
}
