// CMainFrame: the job book, opened from the LIST button and from the system menu.
#include "scheduler/CMainFrame.h"

#include "jobbook/CJobBookDlg.h"
#include "scheduler/Globals.h"

void CMainFrame::OpenJobBook() {
    // A second request while the book is open (from its own modal loop) finds it open.
    if (m_pJobBook)
        return;
    CJobBookDlg book(this, g_hCtl3d);
    m_pJobBook = &book;
    book.DoModal();
    m_pJobBook = nullptr;
}
