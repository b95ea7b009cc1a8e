// CBordFrame: the answer to a new scheduler that looks for the boards of its data folder.
#include "board/CBordFrame.h"

#include "common/DataFolder.h"

LRESULT CBordFrame::OnAdoptQuery(HGLOBAL hFolder) {
    // A board still starting, or ending after a hand-over, has no job to be listed with; a
    // board of another folder saves into another job file, whose numbers are not the asker's.
    if (!m_hWnd || !m_hOption || m_bHandedOver || !common::NamesThisDataFolder(hFolder))
        return 0;
    return LRESULT(m_hOption);
}
