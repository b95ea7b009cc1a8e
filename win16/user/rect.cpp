// Rectangle helpers: right and bottom edges lie outside the rectangle, as on the platform.
#include "win16/user.h"

#include <algorithm>

// ---- SetRect ----
void SetRect(RECT* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (r)
        *r = RECT{left, top, right, bottom};
}

// ---- SetRectEmpty ----
void SetRectEmpty(RECT* r) {
    SetRect(r, 0, 0, 0, 0);
}

// ---- CopyRect ----
void CopyRect(RECT* dest, const RECT* src) {
    if (dest && src)
        *dest = *src;
}

// ---- IsRectEmpty ----
BOOL IsRectEmpty(const RECT* r) {
    // A null pointer counts as empty, and so do edges that meet or are reversed.
    return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE;
}

// ---- PtInRect ----
BOOL PtInRect(const RECT* r, POINT p) {
    // With edges 0, 0, 10, 10 the point (9, 9) is inside and (10, 9) is not, so rectangles that
    // share an edge never both claim a point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

// ---- OffsetRect ----
void OffsetRect(RECT* r, int16_t dx, int16_t dy) {
    if (r)
        *r = RECT{int16_t(r->left + dx), int16_t(r->top + dy), int16_t(r->right + dx),
                  int16_t(r->bottom + dy)};
}

// ---- InflateRect ----
void InflateRect(RECT* r, int16_t dx, int16_t dy) {
    // Negative amounts shrink: left 10 and right 20 with dx -5 both become 15, which IsRectEmpty
    // reports as empty.
    if (r)
        *r = RECT{int16_t(r->left - dx), int16_t(r->top - dy), int16_t(r->right + dx),
                  int16_t(r->bottom + dy)};
}

// ---- IntersectRect: FALSE and an empty result when they do not overlap ----
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    // Built in a local first, so dest may be the same rectangle as a or b. Spans 0 to 10 and 10 to
    // 20 give left 10 and right 10: touching is not overlapping.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

// ---- UnionRect: an empty rectangle adds nothing ----
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    // Without this case an empty 0, 0, 0, 0 would stretch the union of 5, 5, 9, 9 back to the
    // origin.
    if (IsRectEmpty(a)) {
        *dest = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// ---- EqualRect ----
BOOL EqualRect(const RECT* a, const RECT* b) {
    // Null equals nothing, not even another null, and two empty rectangles with different edges
    // are unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
                   a->bottom == b->bottom
               ? TRUE
               : FALSE;
}
