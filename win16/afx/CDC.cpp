// CDC: ownership of memory DCs and the temporary wrappers of other DCs.
#include "afx/CDC.h"
#include "afx_private.h"

CDC::~CDC() {
    if (m_bOwned)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
    static AfxTempMap<HDC, CDC> temporary(true);
    return dc ? temporary.Wrap(dc, &CDC::m_hDC, &CDC::m_bTemporary) : nullptr;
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
