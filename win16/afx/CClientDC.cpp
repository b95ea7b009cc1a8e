// CClientDC: GetDC and ReleaseDC around the object's life.
#include "afx/CClientDC.h"
#include "afx/CWnd.h"

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : HWND(0)) {
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC() {
    if (m_hDC)
        ::ReleaseDC(m_hWnd, Detach());
}
