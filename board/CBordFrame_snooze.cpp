// CBordFrame: putting the job off for some minutes, from the menu's submenu or the keyboard.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "store/korva2.h"
#include "store/jobextension.h"
#include "win16/codepage.h"
#include "win16/menu.h"

#include <cstdio>
#include <string>

namespace {

// The length of a job that has none of its own.

// The fixed lengths after the job's own, with their commands.
constexpr struct {
    UINT id;
    int minutes;
} kFixedLengths[] = {{ID_BORD_SNOOZE_5, 5},
                     {ID_BORD_SNOOZE_10, 10},
                     {ID_BORD_SNOOZE_30, 30},
                     {ID_BORD_SNOOZE_60, 60}};

std::string LengthText(int minutes) {
    char text[32];
    if (minutes % 60 == 0)
        std::snprintf(text, sizeof text, SJ("%d時間"), minutes / 60);
    else
        std::snprintf(text, sizeof text, SJ("%d分"), minutes);
    return text;
}

} // namespace

int CBordFrame::SnoozeMinutes() const {
    board::RecordLock record(m_hOption);
    const int own = record ? korva2::JobExtension::Read(*record).snoozeMinutes : 0;
    // Unset, the length of the settings ([SNOOZE] MINUTES, 10 unless changed).
    return own ? own : korva2::GetSnoozeMinutes();
}

// Built as the menu opens: an edit may have given the job another length.
void CBordFrame::BuildSnoozeMenu(HMENU menu) const {
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
    const std::string own = SJ("この予定の長さ (") + LengthText(SnoozeMinutes()) + ")";
    ::AppendMenu(menu, MF_STRING, ID_BORD_SNOOZE_OWN, own.c_str());
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    for (const auto& length : kFixedLengths)
        ::AppendMenu(menu, MF_STRING, length.id, LengthText(length.minutes).c_str());
}

BOOL CBordFrame::OnSnoozeCommand(UINT id) {
    if (id == ID_BORD_SNOOZE_OWN) {
        Snooze(SnoozeMinutes());
        return TRUE;
    }
    for (const auto& length : kFixedLengths)
        if (length.id == id) {
            Snooze(length.minutes);
            return TRUE;
        }
    return FALSE;
}

void CBordFrame::Snooze(int minutes) {
    if (!m_hWnd || !m_hOption)
        return;
    // Without the scheduler's word the job would be lost: the board stays.
    if (NotifyMain(WM_KOR_SNOOZE, m_hOption, minutes) != 1) {
        ::MessageBox(m_hWnd, SJ("あとで表示できませんでした"), kBordTitle,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CloseBoard(korva2::HistoryEvent::EndSnooze);
}

BOOL CBordFrame::OnBoardKey(WPARAM key) {
    switch (key) {
    case 'S':
        Snooze(SnoozeMinutes());
        return TRUE;
    case VK_ESCAPE:
        CloseBoard();
        return TRUE;
    default:
        return FALSE;
    }
}
