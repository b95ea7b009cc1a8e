// The items of list and combo boxes: texts or data, their sorted place, search and the item
// messages both boxes answer alike.
#include "controls_private.h"

#include <algorithm>
#include <cstring>

namespace win16::user {

// Keeps a box's rows in one vector and answers the messages whose codes the box hands over in a
// table. Answer picks the branch by comparing codes, changes or reads the vector, then calls the
// insert or erase callback so the box can shift its own row numbers. Whether rows hold strings or
// bare data decides how lParam is read throughout: as a text pointer or as the value itself.
int ListItems::Insert(int index, LPARAM lParam) {
    ListItem item;
    if (strings_) {
        item.bytes = lParam ? reinterpret_cast<const char*>(lParam) : "";
        item.text = ToQt(item.bytes);
    } else {
        item.data = uintptr_t(lParam);
    }
    if (index < 0) {
        index = Count();
        // Upper bound puts equal texts after those already there: "b" added to "A", "B", "c" lands
        // at 2. The search relies on the vector already being in this order.
        if (sort_)
            index = int(std::upper_bound(items_.begin(), items_.end(), item,
                                         [](const ListItem& a, const ListItem& b) {
                                             return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
                                         }) -
                        items_.begin());
    }
    items_.insert(items_.begin() + index, std::move(item));
    return index;
}

int ListItems::Search(int start, LPARAM lParam, bool exact) const {
    const std::string key = strings_ && lParam ? reinterpret_cast<const char*>(lParam) : "";
    return FindItem(Count(), start, [&](int i) {
        const ListItem& item = items_[size_t(i)];
        return strings_ ? TextMatches(item.bytes, key, exact) : item.data == uintptr_t(lParam);
    });
}

LRESULT ListItems::CopyItem(int i, LPARAM buffer) const {
    if (!Valid(i) || !buffer)
        return -1;
    // The message carries no size: the caller asked for the length first.
    if (strings_) {
        const std::string& bytes = items_[size_t(i)].bytes;
        // The terminating zero is copied but not counted: "abc" writes four bytes and returns 3,
        // as TextLength does.
        std::memcpy(reinterpret_cast<char*>(buffer), bytes.c_str(), bytes.size() + 1);
        return LRESULT(bytes.size());
    }
    const DWORD data = DWORD(items_[size_t(i)].data);
    std::memcpy(reinterpret_cast<char*>(buffer), &data, sizeof data);
    return sizeof data;
}

LRESULT ListItems::TextLength(int i) const {
    if (!Valid(i))
        return -1;
    return strings_ ? LRESULT(items_[size_t(i)].bytes.size()) : LRESULT(sizeof(DWORD));
}

// Returns false only for a message outside the table, so the box can go on with its own; a failed
// request still returns true, with -1 in result.
bool ListItems::Answer(const Messages& codes, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result) {
    const int i = int16_t(wParam);
    // Add passes -1 and so may sort, while a negative insert index becomes Count() and appends
    // without sorting.
    if (message == codes.add || (message == codes.insert && i <= Count())) {
        *result = Insert(message == codes.add ? -1 : i < 0 ? Count() : i, lParam);
        if (inserted_)
            inserted_(int(*result));
    } else if (message == codes.insert || (message == codes.erase && !Valid(i))) {
        *result = -1;
    } else if (message == codes.erase) {
        items_.erase(items_.begin() + i);
        if (erased_)
            erased_(i);
        *result = Count();
    } else if (message == codes.getCount) {
        *result = Count();
    } else if (message == codes.getText) {
        *result = CopyItem(i, lParam);
    } else if (message == codes.getTextLength) {
        *result = TextLength(i);
    } else if (message == codes.getData) {
        *result = Valid(i) ? LRESULT(items_[size_t(i)].data) : -1;
    } else if (message == codes.setData) {
        if (Valid(i))
            items_[size_t(i)].data = uintptr_t(lParam);
        *result = Valid(i) ? 0 : -1;
    } else if (message == codes.find || message == codes.findExact) {
        *result = Search(i, lParam, message == codes.findExact);
    } else {
        return false;
    }
    return true;
}

} // namespace win16::user
