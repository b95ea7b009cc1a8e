// CGlobal: values in one movable block, resized by one element at every change.
#include "common/CGlobal.h"

#include "common/AppTitle.h"
#include "win16/kernel.h"

#include <cstring>

using common::ReportAndAbort;
using common::ReportArrayError;

namespace {

// The block's values, locked for the span of one operation.
class LockedValues {
  public:
    explicit LockedValues(HGLOBAL block)
        : block_(block), values_(static_cast<WORD*>(GlobalLock(block))) {}
    ~LockedValues() {
        if (values_)
            GlobalUnlock(block_);
    }
    LockedValues(const LockedValues&) = delete;
    LockedValues& operator=(const LockedValues&) = delete;
    WORD* get() const { return values_; }

  private:
    HGLOBAL block_;
    WORD* values_;
};

} // namespace

CGlobal::CGlobal(const char* pszName) {
    const std::size_t length = pszName ? std::strlen(pszName) : 0;
    m_pszName = std::make_unique<char[]>(length + 1);
    if (length)
        std::memcpy(m_pszName.get(), pszName, length);
}

CGlobal::~CGlobal() {
    if (m_GlobalHandle)
        GlobalFree(m_GlobalHandle);
}

int CGlobal::Add(WORD value) {
    if (!m_GlobalHandle) {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WORD));
        if (!block)
            ReportAndAbort("CGlobal::Add GlobalAlloc ERROR");
        m_GlobalHandle = block;
        m_nCount = 0;
    } else {
        const HGLOBAL block = GlobalReAlloc(m_GlobalHandle, (m_nCount + 1) * sizeof(WORD),
                                            GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!block)
            ReportAndAbort("CGlobal::Add GlobalReAlloc ERROR");
        m_GlobalHandle = block;
    }
    const LockedValues values(m_GlobalHandle);
    if (!values.get())
        ReportAndAbort("CGlobal::Add GlobalLock ERROR");
    values.get()[m_nCount] = value;
    ++m_nCount;
    return 1;
}

int CGlobal::Modify(int index, WORD value) {
    if (!m_GlobalHandle)
        ReportAndAbort("CGlobal::Modify m_GlobalHandle EMPTY");
    if (!IsValidIndex(index))
        ReportAndAbort("CGlobal::Modify  INDEX OVER");
    const LockedValues values(m_GlobalHandle);
    if (!values.get())
        ReportAndAbort("CGlobal::Modify GlobalLock ERROR");
    values.get()[index] = value;
    return 1;
}

int CGlobal::Remove(int index) {
    if (!m_GlobalHandle)
        ReportAndAbort("CGlobal::Remove m_GlobalHandle EMPTY");
    if (!IsValidIndex(index))
        ReportAndAbort("CGlobal::Remove  INDEX OVER");
    // Nothing is lost when memory runs out here: the old block stays until the copy is made.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (m_nCount - 1) * sizeof(WORD));
    if (!block)
        ReportAndAbort("CGlobal::Remove GlobalAlloc ERROR");
    if (m_nCount > 1) {
        const LockedValues from(m_GlobalHandle);
        const LockedValues to(block);
        if (!from.get() || !to.get())
            ReportAndAbort("CGlobal::Remove GlobalLock ERROR");
        std::memcpy(to.get(), from.get(), index * sizeof(WORD));
        std::memcpy(to.get() + index, from.get() + index + 1,
                    (m_nCount - index - 1) * sizeof(WORD));
    }
    GlobalFree(m_GlobalHandle);
    m_GlobalHandle = block;
    --m_nCount;
    return 1;
}

WORD CGlobal::GetAt(int index) {
    if (!m_GlobalHandle) {
        ReportArrayError("CGlobal::GetAt m_GlobalHandle EMPTY");
        return 0;
    }
    if (!IsValidIndex(index)) {
        ReportArrayError("CGlobal::GetAt  INDEX OVER");
        return 0;
    }
    const LockedValues values(m_GlobalHandle);
    return values.get() ? values.get()[index] : 0;
}

int CGlobal::GetSize() {
    return m_nCount;
}

HGLOBAL CGlobal::RemoveAll() {
    const HGLOBAL result = m_GlobalHandle ? GlobalFree(m_GlobalHandle) : 0;
    m_GlobalHandle = 0;
    m_nCount = 0;
    return result;
}

int CGlobal::Find(WORD value) {
    if (!m_GlobalHandle || m_nCount == 0)
        return -1;
    const LockedValues values(m_GlobalHandle);
    if (!values.get())
        return -1;
    for (int i = 0; i < m_nCount; ++i)
        if (values.get()[i] == value)
            return i;
    return -1;
}

std::vector<WORD> CGlobal::Values() {
    if (!m_GlobalHandle || m_nCount == 0)
        return {};
    const LockedValues values(m_GlobalHandle);
    if (!values.get())
        return {};
    return std::vector<WORD>(values.get(), values.get() + m_nCount);
}
