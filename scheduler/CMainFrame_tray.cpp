// CMainFrame: the tray icon — its menu of the bar's commands, its tip of the next starts, and
// the bar hidden to it instead of being minimized.
#include "scheduler/CMainFrame.h"

#include "afx/CMenu.h"
#include "scheduler/NextStart.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "store/recordtext.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"
#include "win16/tray.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

// The one place the setting is read; the profile's table takes it over later.
bool TrayWanted() {
    return korva2::GetTrayOn() == 1;
}

constexpr int kTipJobs = 3;
constexpr std::size_t kTipTextBytes = 32;

struct TrayItem {
    UINT id; // 0: a separator
    const char* text;
};
// The bar's buttons as their tips name them, then the bar itself, the end last.
constexpr TrayItem kTrayItems[] = {
    {kCmdJob, "新しい仕事"},
    {kCmdJobBook, "仕事帳"},
    {kCmdEnvironment, "環境設定"},
    {kCmdHelp, "ヘルプ"},
    {0, nullptr},
    {kCmdTrayBar, "バーを隠す"},
    {0, nullptr},
    {kCmdExit, "終了"},
};

// The first line of what stands for the job, cut short on a character boundary.
std::string TipText(const JOBRECORD& record) {
    std::string_view text = korva2::RecordText(record);
    text = text.substr(0, text.find_first_of("\r\n"));
    return std::string(text.substr(0, win16::Cp932CutLength(text, kTipTextBytes)));
}

auto Key(const std::tm& t) {
    return std::tie(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min);
}

} // namespace

void CMainFrame::ApplyTraySetting() {
    const bool wanted = TrayWanted() && Win16TrayAvailable();
    if (wanted && !HasTrayIcon()) {
        if (!Win16TrayAdd(m_hWnd, TrayTip().c_str(), kTrayClickMessage))
            return;
        m_hTrayMenu = CreatePopupMenu();
        for (const TrayItem& item : kTrayItems)
            AppendMenu(m_hTrayMenu, item.id ? MF_STRING : MF_SEPARATOR, item.id,
                       item.text ? SJ(item.text) : nullptr);
        Win16TraySetMenu(m_hWnd, m_hTrayMenu);
        // A bar minimized already goes to the tray.
        if (IsIconic())
            ShowWindow(SW_HIDE);
        SyncTrayMenu();
    } else if (!wanted && HasTrayIcon()) {
        RemoveTrayIcon(true);
    }
}

void CMainFrame::RemoveTrayIcon(bool keepBarInReach) {
    if (!HasTrayIcon())
        return;
    Win16TrayRemove(m_hWnd);
    DestroyMenu(m_hTrayMenu);
    m_hTrayMenu = 0;
    // A bar hidden in the tray would be out of reach: it is the icon it stood for.
    if (keepBarInReach && !IsWindowVisible())
        ShowWindow(SW_SHOWMINNOACTIVE);
}

void CMainFrame::ShowBarForm(bool iconic) {
    if (!iconic)
        ShowWindow(SW_RESTORE);
    else if (HasTrayIcon())
        ShowWindow(SW_HIDE);
    else
        ShowWindow(SW_MINIMIZE);
    SyncTrayMenu();
}

void CMainFrame::ToggleBarFromTray() {
    const bool show = !IsWindowVisible() || IsIconic();
    SetBarShown(show);
    if (show)
        ::SetActiveWindow(m_hWnd);
}

void CMainFrame::SetBarShown(bool show) {
    // The form is remembered for the next start, as by the system menu's button item.
    SETPROFILEICONIC(show ? 0 : 1);
    ShowBarForm(!show);
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->CheckMenuItem(kCmdToggleButtons, MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
    DrawMenuBar();
}

void CMainFrame::SyncTrayMenu() {
    if (!HasTrayIcon())
        return;
    const bool shown = IsWindowVisible() && !IsIconic();
    ModifyMenu(m_hTrayMenu, kCmdTrayBar, MF_BYCOMMAND | MF_STRING, kCmdTrayBar,
               shown ? SJ("バーを隠す") : SJ("バーを表示"));
}

void CMainFrame::RefreshTray() {
    if (!HasTrayIcon())
        return;
    // A tray that went away (its host ended) leaves the bar as its icon.
    if (!Win16TrayAvailable()) {
        RemoveTrayIcon(true);
        return;
    }
    // The next starts change with the minute or the waiting list, not with every scan.
    std::vector<HGLOBAL> jobs;
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i)
        jobs.push_back(m_pTimeGlobal->GetAt(i));
    const long minute = MinuteOf(CurrentTime());
    if (minute == m_tipMinute && jobs == m_tipJobs)
        return;
    m_tipMinute = minute;
    m_tipJobs = std::move(jobs);
    Win16TraySetTip(m_hWnd, TrayTip().c_str());
}

std::string CMainFrame::TrayTip() {
    const std::tm now = CurrentTime();
    std::vector<std::pair<std::tm, std::string>> next;
    for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i) {
        const korva2::RecordLock record(m_pTimeGlobal->GetAt(i));
        if (!record)
            continue;
        if (const std::optional<std::tm> start = scheduler::NextStart(*record, now))
            next.emplace_back(*start, TipText(*record));
    }
    std::stable_sort(next.begin(), next.end(),
                     [](const auto& a, const auto& b) { return Key(a.first) < Key(b.first); });
    std::string tip = "Korvan";
    for (int i = 0; i < int(next.size()) && i < kTipJobs; ++i) {
        const std::tm& t = next[i].first;
        char when[32];
        std::snprintf(when, sizeof when, "\n%02d/%02d %02d:%02d  ", t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min);
        tip += when + next[i].second;
    }
    return tip;
}
