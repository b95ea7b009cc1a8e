// CDC: ownership of memory DCs and the temporary wrappers of other DCs.
#include "afx/CDC.h"
#include "afx_private.h"

#include <map>
#include <memory>

namespace {

// Keeps a table of temporary wrappers for DCs and lets a CDC own a handle. Attach marks the handle
// as owned, so the destructor deletes it; FromHandle sets no such mark, and its wrappers last
// until the temp cleaners run.
std::map<HDC, std::unique_ptr<CDC>>& Temporary() {
    static std::map<HDC, std::unique_ptr<CDC>> map;
    return map;
}

} // namespace

CDC::~CDC() {
    if (m_bOwned)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc)
        return nullptr;
    static const bool registered = [] {
        AfxAddTempCleaner([] {
            // Detaching first leaves the wrappers empty, so destroying them cannot delete a DC
            // that belongs to someone else.
            for (auto& [handle, object] : Temporary())
                object->Detach();
            Temporary().clear();
        });
        return true;
    }();
    (void)registered;
    auto& slot = Temporary()[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = dc;
        slot->m_bTemporary = true;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc) {
    // A second handle is refused because overwriting an owned one would leak it.
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = dc;
    m_bOwned = true;
    return TRUE;
}

HDC CDC::Detach() {
    const HDC dc = m_hDC;
    m_hDC = 0;
    m_bOwned = false;
    return dc;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = 0;
    m_bOwned = false;
    return ok;
}

SIZE CDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint(m_hDC, text, int16_t(count), &size);
    return size;
}
