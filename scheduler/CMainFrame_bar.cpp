// CMainFrame: the bar — its system menu, bitmap buttons, launcher and the launcher's list.
#include "scheduler/CMainFrame.h"

#include "afx/CBitmapButton.h"
#include "afx/CButton.h"
#include "afx/CMenu.h"
#include "scheduler/CProcComboBox.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/kernel.h"
#include "win16/menu.h"
#include "win16/tooltip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct ButtonSpec {
    UINT id;
    const char* name; // window text and the stem of its four pictures
    const char* tip;  // the command, for a newcomer who cannot read the pictures yet
};
constexpr ButtonSpec kButtons[] = {
    {kCmdJob, "JOB", "新しい仕事"},       {kCmdJobBook, "LIST", "仕事帳"},
    {kCmdEnvironment, "ENV", "環境設定"}, {kCmdHelp, "HELP", "ヘルプ"},
    {kCmdExit, "EXIT", "終了"},
};
// Table and member array are walked with one index, so their sizes must agree. Another button also
// needs the literal 5 * w in CreateButtons changed.
static_assert(std::size(kButtons) == std::extent_v<decltype(CMainFrame::m_apButton)>);

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
static_assert(kButtonStyle == 0x5000000B);
// CBS_SORT is absent, so AddString appends and an entry loaded from key n gets index n.
constexpr DWORD kLauncherStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN |
                                 CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_HASSTRINGS |
                                 CBS_DISABLENOSCROLL;
static_assert(kLauncherStyle == 0x50200A52);
constexpr DWORD kPushStyle = WS_CHILD | WS_VISIBLE;

constexpr UINT kLauncherId = 107;
constexpr int kFieldHeight = 27;

// The launcher's list in the profile: "APP0", "APP1", ... up to the first "*" or missing key.
constexpr char kLauncherSection[] = "APPLICATION";
constexpr char kLauncherKey[] = "APP%d";
constexpr char kLauncherEnd[] = "*";
constexpr int kLauncherValueBytes = 256;

std::string LauncherValue(int n) {
    char key[16];
    std::snprintf(key, sizeof key, kLauncherKey, n);
    char value[kLauncherValueBytes] = {};
    GetPrivateProfileString(kLauncherSection, key, kLauncherEnd, value, sizeof value,
                            kProfileFileName);
    return value;
}

void WriteLauncherValue(int n, const char* text) {
    char key[16];
    std::snprintf(key, sizeof key, kLauncherKey, n);
    WritePrivateProfileString(kLauncherSection, key, text, kProfileFileName);
}

// The stored entries in key order, up to the first missing key.
std::vector<std::string> LauncherValues() {
    std::vector<std::string> values;
    for (int n = 0;; ++n) {
        std::string value = LauncherValue(n);
        // Only the first byte is compared, so any entry beginning with "*" also ends the list. An
        // empty value has a zero byte here and is kept as an entry.
        if (value[0] == kLauncherEnd[0])
            return values;
        values.push_back(std::move(value));
    }
}

// An item text: the words, then the Latin mnemonic between the bytes 0x1E and 0x1F, then its
// half-width kana and the closing text.
std::string MenuText(const char* words, char letter, const char* kana, const char* tail) {
    // The leading std::string makes each + a concatenation. With 'O' the middle becomes the bytes
    // 1E 4F 1F. The tail does not go through SJ, and the callers pass plain ASCII there.
    return std::string(SJ(words)) + "\x1E" + letter + "\x1F" + SJ(kana) + tail;
}

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

} // namespace

void CMainFrame::BuildSystemMenu() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (!menu)
        return;
    struct Item {
        UINT id; // 0: a separator
        std::string text;
    };
    const Item items[] = {
        {kCmdJob, MenuText("仕事を請け負う(", 'O', "ﾗ", ")...")},
        {kCmdJobBook, MenuText("仕事を管理する(", 'L', "ﾘ", ")...")},
        {0, {}},
        {kCmdEnvironment, MenuText("動作環境設定(", 'E', "ｲ", ")...")},
        {kCmdToggle3D, SJ("3D表示をする")},
        {kCmdToggleButtons, SJ("ﾎﾞﾀﾝ表示をする")},
        {0, {}},
        {kCmdAbout, MenuText("Korvanの宣伝(", 'A', "ﾁ", ")...")},
        {kCmdHelp, MenuText("Korvanのヘルプ(", 'H', "ｸ", ")")},
        {0, {}},
        {kCmdExtSettings, SJ("拡張設定...")},
        {0, {}},
    };
    UINT position = 0;
    for (const Item& item : items) {
        if (item.id)
            menu->InsertMenu(position++, MF_BYPOSITION | MF_STRING, item.id, item.text.c_str());
        else
            menu->InsertMenu(position++, MF_BYPOSITION | MF_SEPARATOR);
    }
    menu->RemoveMenu(SC_SIZE, MF_BYCOMMAND);
    menu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    menu->CheckMenuItem(kCmdToggle3D, MF_BYCOMMAND | (GETPROFILE3D() == 1 ? MF_CHECKED : 0));
    menu->CheckMenuItem(kCmdToggleButtons,
                        MF_BYCOMMAND | (GETPROFILEICONIC() != 1 ? MF_CHECKED : 0));
    DrawMenuBar();
}

BOOL CMainFrame::CreateButtons() {
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        if (!CreateBitmapButton(&m_apButton[i], kButtons[i].id, kButtons[i].name))
            return FALSE;
        Win16SetToolTip(m_apButton[i]->m_hWnd, SJ(kButtons[i].tip));
    }

    RECT client;
    m_apButton[0]->GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    for (int i = 1; i < int(std::size(kButtons)); ++i)
        m_apButton[i]->MoveWindow(i * w, 0, w, h, TRUE);

    int outerWidth = 5 * w + GetSystemMetrics(SM_CXBORDER);
    if (GETPROFILERANCHA() == 1) {
        // A launcher that cannot be made would leave its commands without a list to work on.
        m_pLauncher = new CProcComboBox;
        if (!m_pLauncher->Create(kLauncherStyle, Rect(5 * w + 5, 2, 5 * w + 300, 200), this,
                                 kLauncherId))
            return FALSE;
        m_pLauncher->SetItemHeight(-1, kFieldHeight);
        m_pInButton = new CButton;
        if (!m_pInButton->Create("IN", kPushStyle, Rect(5 * w + 302, 2, 5 * w + 330, 27), this,
                                 kCmdIn))
            return FALSE;
        m_pGoButton = new CButton;
        if (!m_pGoButton->Create("Go", kPushStyle, Rect(5 * w + 331, 2, 5 * w + 360, 27), this,
                                 kCmdGo))
            return FALSE;
        outerWidth = 5 * w + 365 + GetSystemMetrics(SM_CXBORDER);
    }
    // The frame's two border lines come on top, so that the buttons are shown whole.
    const int outerHeight = h + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
    SetWindowPos(nullptr, 0, 0, outerWidth, outerHeight, SWP_NOZORDER);
    return TRUE;
}

BOOL CMainFrame::CreateBitmapButton(CBitmapButton** ppButton, UINT id, LPCSTR name) {
    auto* button = new CBitmapButton;
    *ppButton = button;
    // The 40 by 40 size is provisional; SizeToContent replaces it, which works only once the
    // pictures are loaded.
    if (!button->Create(name, kButtonStyle, Rect(0, 0, 40, 40), this, id))
        return FALSE;
    const std::string stem = name;
    // The order is up, down, focused, disabled: "JOB" loads JOBU, JOBD, JOBF and JOBX.
    if (!button->LoadBitmaps((stem + "U").c_str(), (stem + "D").c_str(), (stem + "F").c_str(),
                             (stem + "X").c_str()))
        return FALSE;
    button->SizeToContent();
    return TRUE;
}

// Skips null pointers and clears the others, so it also copes with a half-built bar and with a
// second call.
void CMainFrame::DestroyButtons() {
    // Each window goes before its object.
    for (CBitmapButton*& button : m_apButton) {
        if (button) {
            button->DestroyWindow();
            delete button;
        }
        button = nullptr;
    }
    if (m_pLauncher) {
        m_pLauncher->DestroyWindow();
        delete m_pLauncher;
        m_pLauncher = nullptr;
    }
    if (m_pGoButton) {
        m_pGoButton->DestroyWindow();
        delete m_pGoButton;
        m_pGoButton = nullptr;
    }
    if (m_pInButton) {
        m_pInButton->DestroyWindow();
        delete m_pInButton;
        m_pInButton = nullptr;
    }
}

// Appends without clearing, so it expects a newly created launcher; a second call would double the
// entries.
void CMainFrame::LoadLauncherList() {
    if (!m_pLauncher)
        return;
    for (const std::string& value : LauncherValues())
        m_pLauncher->AddString(value.c_str());
    m_pLauncher->SetCurSel(0);
}

// Entry i goes to key APPi. With A and B stored and A, B, C listed, only C is written, to APP2.
// Nothing is deleted from the profile.
void CMainFrame::SaveLauncherList() {
    if (!m_pLauncher)
        return;
    const int count = m_pLauncher->GetCount();
    std::vector<std::string> stored = LauncherValues();
    for (int i = 0; i < count; ++i) {
        const std::string text = LauncherEntry(i);
        // Entries that came from the profile are there already; only new ones are written,
        // and a write changes what is stored for the entries after it.
        if (std::find(stored.begin(), stored.end(), text) != stored.end())
            continue;
        WriteLauncherValue(i, text.c_str());
        // Overwriting an end mark can bring later keys back into view, so the stored list is read
        // again before the next comparison.
        stored = LauncherValues();
    }
}

std::string CMainFrame::LauncherEntry(int index) const {
    // An invalid index gives a negative length, as does a missing launcher here; both yield an
    // empty string.
    const int length = m_pLauncher ? m_pLauncher->GetLBTextLen(index) : -1;
    if (length < 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    m_pLauncher->GetLBText(index, text.data());
    // The reported length may exceed the real text, so the string is cut at its first zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
}
