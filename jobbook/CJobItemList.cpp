// CJobItemList: item blocks made, copied and freed alongside their elements.
#include "jobbook/CJobItemList.h"

#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cstring>
#include <string_view>

namespace jobbook {

// Keeps each job item in a global block of its own, while the base class stores just the handles.
// Items go in and out as whole copies, so a change to a JOBITEM that was read takes effect only
// through SetItem. Both Add methods build a zeroed item and hand it to AddItemBlock. The list
// frees its item blocks but not the job records they name through JobHandle. CopyItemText leaves
// room for a terminating zero, takes null as empty text and clears the rest of the field.
void CopyItemText(char (&target)[kJobItemTextSize], const char* text) {
    const std::string_view whole(text ? text : "", text ? strnlen(text, kJobItemTextSize) : 0);
    const size_t n = win16::Cp932CutLength(whole, kJobItemTextSize - 1);
    std::memcpy(target, whole.data(), n);
    std::memset(target + n, 0, kJobItemTextSize - n);
}

} // namespace jobbook

CJobItemList::CJobItemList(const char* pszName) : CGlobal(pszName) {}

CJobItemList::~CJobItemList() {
    // The base knows nothing of the blocks behind its handles, so they have to be freed here,
    // before its own destructor runs.
    RemoveAll();
}

int CJobItemList::Remove(int index) {
    // A bad index frees nothing and is passed on for the base to answer.
    if (index >= 0 && index < GetSize())
        if (const HGLOBAL block = GetAt(index))
            GlobalFree(block);
    return CGlobal::Remove(index);
}

HGLOBAL CJobItemList::RemoveAll() {
    // No element is dropped inside the loop, so the indexes hold until the base clears them
    // together.
    for (int i = 0; i < GetSize(); ++i)
        if (const HGLOBAL block = GetAt(i))
            GlobalFree(block);
    return CGlobal::RemoveAll();
}

BOOL CJobItemList::AddItemBlock(const JOBITEM& item) {
    const HGLOBAL block = GlobalAlloc(kJobItemGmem, sizeof(JOBITEM));
    if (!block)
        return FALSE;
    void* p = GlobalLock(block);
    // Until Add the block belongs to nobody else, so a failed lock has to free it.
    if (!p) {
        GlobalFree(block);
        return FALSE;
    }
    std::memcpy(p, &item, sizeof item);
    GlobalUnlock(block);
    Add(block);
    return TRUE;
}

BOOL CJobItemList::AddStartItem(int16_t listKind, int16_t jobType, int16_t mark, int16_t runState,
                                const char* text, int16_t scrollType, HGLOBAL job) {
    // Timer and Auto are not passed in and stay 0.
    JOBITEM item{};
    item.ListKind = listKind;
    item.JobType = jobType;
    item.Mark = mark;
    item.RunState = runState;
    jobbook::CopyItemText(item.Text, text);
    item.ScrollType = scrollType;
    item.JobHandle = job;
    return AddItemBlock(item);
}

BOOL CJobItemList::AddFileItem(int16_t listKind, int16_t jobType, int16_t mark, int16_t timer,
                               int16_t autoStart, const char* text, int16_t scrollType,
                               HGLOBAL job) {
    // RunState stays 0, as a saved job has none to give.
    JOBITEM item{};
    item.ListKind = listKind;
    item.JobType = jobType;
    item.Mark = mark;
    item.Timer = timer;
    item.Auto = autoStart;
    jobbook::CopyItemText(item.Text, text);
    item.ScrollType = scrollType;
    item.JobHandle = job;
    return AddItemBlock(item);
}

int CJobItemList::SetItem(int index, const JOBITEM* item) {
    const HGLOBAL block = GetAt(index);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p)
        return 0;
    // The old JobHandle is overwritten, not freed.
    std::memcpy(p, item, sizeof *item);
    GlobalUnlock(block);
    return 1;
}

int CJobItemList::GetItem(int index, JOBITEM* item) {
    const HGLOBAL block = GetAt(index);
    const void* p = block ? GlobalLock(block) : nullptr;
    if (!p)
        return 0;
    std::memcpy(item, p, sizeof *item);
    GlobalUnlock(block);
    return 1;
}

int CJobItemList::FindJob(HGLOBAL job) {
    JOBITEM item;
    // An item that cannot be locked is passed over, and the search goes on.
    for (int i = 0; i < GetSize(); ++i)
        if (GetItem(i, &item) && item.JobHandle == job)
            return i;
    return -1;
}
