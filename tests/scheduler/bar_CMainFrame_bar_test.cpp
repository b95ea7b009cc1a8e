// The bar in this process: its geometry, system menu, launcher list and the remembered icon.
#include "afx.h"
#include "bar_support.h"
#include "scheduler/CMainFrame.h"
#include "common/protocol.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// At file scope, so it exists before SetUpTestSuite hands it to RegisterBarClass and outlives the
// bars made from it.
CWinApp g_app;

// The leading ".\\" ties the profile to the working directory; a bare file name would be looked up
// in the Windows directory instead.
constexpr char kProfile[] = ".\\korva2.ini";
using schedtest::kBarStyle;

// Compared as a whole, so one failed check reports all four edges through the operator below.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// A child's rectangle in its parent's client coordinates.
Box ChildBox(HWND parent, HWND child) {
    // GetWindowRect answers in screen coordinates, so both corners have to be converted; taking
    // the right and bottom edges unconverted would give wrong boxes as soon as the parent's client
    // area isn't at the screen's origin.
    RECT r;
    GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The buttons' height under the caption, inside the frame's two border lines.
int BarHeight() {
    return 32 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
}

std::string WindowText(HWND window) {
    // Zero-filled, so a window without text gives an empty string. Texts beyond 63 bytes are cut.
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string ProfileValue(const char* key) {
    char value[300] = {};
    // The default text tells a key that isn't there from one with an empty value.
    GetPrivateProfileString("APPLICATION", key, "<missing>", value, sizeof value, kProfile);
    return value;
}

void SetProfileValue(const char* key, const char* value) {
    WritePrivateProfileString("APPLICATION", key, value, kProfile);
}

// Reads the list in its own order, top to bottom. An error count of -1 leaves the result empty.
std::vector<std::string> Entries(HWND combo) {
    std::vector<std::string> entries;
    const int count = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT isn't told the buffer's size, so entries used in these tests must stay
        // below 300 bytes.
        char text[300] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// A bitmap's pixels, to tell pictures apart.
std::vector<COLORREF> Pixels(HBITMAP bitmap) {
    // Stays empty for a null handle or one GetObject can't describe. Two such results would
    // compare equal, so a caller must first make sure that the expected bitmap was loaded.
    std::vector<COLORREF> pixels;
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info))
        return pixels;
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            pixels.push_back(GetPixel(dc, int16_t(x), int16_t(y)));
    // The bitmap has to leave the device context before that is deleted and before the caller may
    // delete the bitmap: GDI doesn't delete one that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

// Registers the bar's window class once for the whole suite, as a second registration under the
// same name would fail. There is no teardown for the single test, so each one destroys the bar it
// made; a bar left over would be found by the searches through Qt's top-level widgets.
class BarTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { schedtest::RegisterBarClass(g_app, "bar-test"); }
    static CMainFrame* MakeBar(DWORD style = kBarStyle) { return schedtest::MakeBar(style); }
};

TEST_F(BarTest, ButtonsSitSideBySideAndTheBarIsFiveButtonsWide) {
    // Profile settings are written before MakeBar, since they decide what the bar creates: here
    // five buttons and no launcher.
    SETPROFILERANCHA(0);
    CMainFrame* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    const HWND window = bar->m_hWnd;
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ((Box{outer.left, outer.top, outer.right, outer.bottom}),
              (Box{0, 0, 160 + GetSystemMetrics(SM_CXBORDER), BarHeight()}));

    // In the order on screen, which isn't the order of the ids: 182 stands before 181.
    const struct {
        int id;
        const char* name;
    } buttons[] = {{106, "JOB"}, {180, "LIST"}, {182, "ENV"}, {181, "HELP"}, {183, "EXIT"}};
    // Button i covers 32 * i to 32 * i + 32, so the last one ends at 4 * 32 + 32 = 160, the width
    // expected above without the border.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i].name);
        // A missing button becomes -1, so the test stops with a message instead of calling through
        // a null pointer.
        ASSERT_EQ(bar->m_apButton[i] ? bar->m_apButton[i]->GetDlgCtrlID() : -1, buttons[i].id);
        const HWND button = GetDlgItem(window, int16_t(buttons[i].id));
        EXPECT_EQ(WindowText(button), buttons[i].name);
        // The mask keeps the window style in the high word and the button type in the lowest four
        // bits. What must remain is WS_CHILD, WS_VISIBLE and BS_OWNERDRAW.
        EXPECT_EQ(DWORD(GetWindowLong(button, GWL_STYLE)) & 0xFFFF000F, 0x5000000Bu);
        EXPECT_EQ(ChildBox(window, button), (Box{32 * i, 0, 32 * i + 32, 32}));
        // Normal, pressed, focused and disabled, each from its own picture.
        const CBitmapButton& b = *bar->m_apButton[i];
        const std::pair<const CBitmap*, char> pictures[] = {{&b.m_bitmap, 'U'},
                                                            {&b.m_bitmapSel, 'D'},
                                                            {&b.m_bitmapFocus, 'F'},
                                                            {&b.m_bitmapDisabled, 'X'}};
        for (const auto& [bitmap, letter] : pictures) {
            // The resource name is the caption and the state's letter, such as "JOBU" for the
            // normal picture of JOB.
            const std::string picture = std::string(buttons[i].name) + letter;
            // A second copy has a handle of its own, so the two can only be compared by their
            // pixels.
            const HBITMAP expected = LoadBitmap(AfxGetInstanceHandle(), picture.c_str());
            ASSERT_NE(expected, 0) << picture;
            EXPECT_EQ(Pixels(HBITMAP(bitmap->m_hObject)), Pixels(expected)) << picture;
            DeleteObject(expected);
        }
    }
    for (int id : {107, 108, 109})
        EXPECT_EQ(GetDlgItem(window, int16_t(id)), 0) << "no launcher control " << id;
    EXPECT_EQ(bar->m_pLauncher, nullptr);
    bar->DestroyWindow();
}

TEST_F(BarTest, ABarMadeAsAnIconOpensAtTheTopLeft) {
    SETPROFILERANCHA(0);
    CMainFrame* bar = MakeBar(kBarStyle | WS_MINIMIZE);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsIconic(bar->m_hWnd));
    // The bar's size shows only after it is restored. It has to be the same as that of a bar
    // created open, so starting as an icon must not lose the computed position and size.
    ShowWindow(bar->m_hWnd, SW_RESTORE);
    RECT outer;
    GetWindowRect(bar->m_hWnd, &outer);
    EXPECT_EQ((Box{outer.left, outer.top, outer.right, outer.bottom}),
              (Box{0, 0, 160 + GetSystemMetrics(SM_CXBORDER), BarHeight()}));
    bar->DestroyWindow();
}

TEST_F(BarTest, TheLauncherFollowsFivePixelsBehindTheButtons) {
    SETPROFILERANCHA(1);
    CMainFrame* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    const HWND window = bar->m_hWnd;
    RECT outer;
    GetWindowRect(window, &outer);
    // The buttons take 160, the list begins 5 further at 165, and the last launcher button ends at
    // 520; 5 more behind it make 525.
    EXPECT_EQ(outer.right - outer.left, 525 + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(outer.bottom - outer.top, BarHeight());

    const struct {
        int id;
        const char* text;
        Box box;
    } controls[] = {
        {107, "", {165, 2, 460, 200}},
        {109, "IN", {462, 2, 490, 27}},
        {108, "Go", {491, 2, 520, 27}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND control = GetDlgItem(window, int16_t(c.id));
        ASSERT_NE(control, 0);
        EXPECT_EQ(ChildBox(window, control), c.box);
        if (c.id != 107) {
            EXPECT_EQ(WindowText(control), c.text);
        }
    }
    const HWND combo = GetDlgItem(window, 107);
    // WS_CHILD, WS_VISIBLE and WS_VSCROLL with CBS_DROPDOWN, CBS_OWNERDRAWFIXED, CBS_AUTOHSCROLL,
    // CBS_HASSTRINGS and CBS_DISABLENOSCROLL; bits 12 to 15 are masked out. CBS_HASSTRINGS matters
    // to Entries: without it an owner-drawn combo box returns item data, not text.
    EXPECT_EQ(DWORD(GetWindowLong(combo, GWL_STYLE)) & 0xFFFF0FFF, 0x50200A52u);
    // Index -1 asks for the height of the selection field, index 0 for that of a row in the
    // dropped list; the two are set apart from each other.
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 27);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), GetSystemMetrics(SM_CYICON) + 2);
    bar->DestroyWindow();
}

TEST_F(BarTest, TheButtonsAndTheLauncherAreShownWholeInsideTheFrame) {
    for (int16_t launcher : {0, 1}) {
        SCOPED_TRACE(launcher);
        SETPROFILERANCHA(launcher);
        CMainFrame* bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        QWidget* frame = nullptr;
        // The bar's Qt widget is found by title and visibility, so no other visible window may
        // carry the title "Korvan" here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Korvan" && w->isVisible())
                frame = w;
        ASSERT_NE(frame, nullptr);
        RECT outer, inner;
        GetWindowRect(bar->m_hWnd, &outer);
        GetClientRect(bar->m_hWnd, &inner);
        POINT origin{0, 0};
        ClientToScreen(bar->m_hWnd, &origin);
        // The client area relative to the frame's outer corner, the same origin as the geometry of
        // the frame's direct children. GetClientRect starts at 0, 0, so its right and bottom are
        // the width and height.
        const QRect client(origin.x - outer.left, origin.y - outer.top, inner.right, inner.bottom);
        int controls = 0;
        // Direct children only, otherwise widgets inside a control, such as those of the combo
        // box, would be counted too.
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            ++controls;
            const QRect shown = child->geometry();
            // QRect::bottom is the last row inside the rectangle on both sides, so equal values
            // mean that the control just fits.
            EXPECT_LE(shown.bottom(), client.bottom()) << shown.x();
            // The buttons start at 0 to 128 plus the border, the launcher at 165 or beyond, so 160
            // separates them.
            if (shown.x() >= 5 * 32) // the launcher's
                EXPECT_TRUE(client.contains(shown)) << shown.x();
        }
        // Five buttons, and with the launcher its list and two buttons more.
        EXPECT_EQ(controls, launcher ? 8 : 5);
        // Nothing hides the frame's bottom line.
        const QImage shot = frame->grab().toImage();
        const int bottom = shot.height() - 1;
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_EQ(shot.pixelColor(x, bottom), QColor(Qt::black)) << x;
        bar->DestroyWindow();
    }
}

TEST_F(BarTest, SystemMenuHoldsTheBarsItemsAboveTheSystemsOwn) {
    // All four combinations, to show that the two check marks are independent. The mark for
    // showing buttons is the opposite of ICONIC: a bar that starts as an icon has it cleared.
    const struct {
        int threeD, iconic;
        bool checked3D, checkedButtons;
    } cases[] = {
        {0, 0, false, true}, {1, 0, true, true}, {0, 1, false, false}, {1, 1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "3D " << c.threeD << " ICONIC " << c.iconic);
        SETPROFILE3D(int16_t(c.threeD));
        SETPROFILEICONIC(int16_t(c.iconic));
        CMainFrame* bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        // FALSE asks for the window's own menu with the items the bar added; TRUE would put the
        // system's default back.
        const HMENU menu = GetSystemMenu(bar->m_hWnd, FALSE);

        const auto item = [](const char* words, char letter, const char* kana, const char* tail) {
            // Starts from a std::string, because adding a character to a plain literal would move
            // the pointer instead of appending. The control bytes 0x1E and 0x1F stand before the
            // Latin and the kana letter.
            return std::string(SJ(words)) + '\x1E' + letter + '\x1F' + SJ(kana) + tail;
        };
        // The menu by position. Id 0 stands for a separator, and "*" for an item of the system,
        // whose id is checked but whose wording isn't.
        const std::vector<std::pair<UINT, std::string>> expected = {
            {106, item("仕事を請け負う(", 'O', "ﾗ", ")...")},
            {180, item("仕事を管理する(", 'L', "ﾘ", ")...")},
            {0, ""},
            {182, item("動作環境設定(", 'E', "ｲ", ")...")},
            {110, SJ("3D表示をする")},
            {111, SJ("ﾎﾞﾀﾝ表示をする")},
            {0, ""},
            {57664, item("Korvanの宣伝(", 'A', "ﾁ", ")...")},
            {181, item("Korvanのヘルプ(", 'H', "ｸ", ")")},
            {0, ""},
            {184, SJ("拡張設定...")},
            {0, ""},
            {SC_RESTORE, "*"},
            {SC_MOVE, "*"},
            {SC_MINIMIZE, "*"},
            {0, ""},
            {SC_CLOSE, "*"},
            {0, ""},
            {SC_TASKLIST, "*"},
        };
        // Must stop on a different count, as the loop uses the same index for the menu and the
        // table.
        ASSERT_EQ(GetMenuItemCount(menu), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            if (expected[i].first == 0) {
                EXPECT_TRUE(state & MF_SEPARATOR);
                continue;
            }
            EXPECT_EQ(GetMenuItemID(menu, int16_t(i)), expected[i].first);
            if (expected[i].second != "*") {
                char text[100] = {};
                GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
                EXPECT_EQ(text, expected[i].second);
            }
        }
        // Found by command id, so these two checks don't depend on the positions tested above.
        EXPECT_EQ(GetMenuState(menu, 110, MF_BYCOMMAND) & MF_CHECKED,
                  c.checked3D ? MF_CHECKED : 0u);
        EXPECT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND) & MF_CHECKED,
                  c.checkedButtons ? MF_CHECKED : 0u);
        bar->DestroyWindow();
    }
}

// The keys are read as APP0, APP1 and so on until one is absent or holds "*". In the second and
// third case APP2 is set but must not appear, as the list has already ended at APP1.
TEST_F(BarTest, LauncherListEndsAtTheFirstMissingOrStarredKey) {
    const struct {
        std::map<std::string, std::string> profile;
        std::vector<std::string> entries;
    } cases[] = {
        {{{"APP0", "XTERM"}, {"APP1", "C:\\EDIT.EXE /A"}}, {"XTERM", "C:\\EDIT.EXE /A"}},
        {{{"APP0", "XTERM"}, {"APP1", "*"}, {"APP2", "LATER"}}, {"XTERM"}},
        {{{"APP0", "XTERM"}, {"APP2", "LATER"}}, {"XTERM"}},
        {{{"APP0", "*"}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // Drops the keys of the case before, or a shorter list would run on into old entries. It
        // has to come before the settings are written, since they go into the same file.
        std::remove("korva2.ini");
        SETPROFILERANCHA(1);
        for (const auto& [key, value] : c.profile)
            SetProfileValue(key.c_str(), value.c_str());
        SCOPED_TRACE(c.profile.size());
        CMainFrame* bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        const HWND combo = GetDlgItem(bar->m_hWnd, 107);
        EXPECT_EQ(Entries(combo), c.entries);
        // The first entry is selected as soon as there is one; an empty list has no selection and
        // reports CB_ERR.
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.entries.empty() ? CB_ERR : 0);
        bar->DestroyWindow();
    }
}

TEST_F(BarTest, OnlyNewLauncherEntriesAreWrittenBackBehindTheStoredOnes) {
    SETPROFILERANCHA(1);
    SetProfileValue("APP0", "XTERM");
    SetProfileValue("APP1", "C:\\EDIT.EXE /A");
    CMainFrame* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    const HWND combo = GetDlgItem(bar->m_hWnd, 107);
    // Adds to the control only, not to the profile. The list isn't created with CBS_SORT, so new
    // entries go to the end and keep this order.
    for (const char* added : {"C:\\WINDOWS\\NOTEPAD.EXE", SJ("日本語 ﾃｽﾄ")})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(added));
    // The entries are written while the bar is destroyed, so the profile can only be checked
    // afterwards.
    bar->DestroyWindow();

    EXPECT_EQ(ProfileValue("APP0"), "XTERM");
    EXPECT_EQ(ProfileValue("APP1"), "C:\\EDIT.EXE /A");
    // Two stored entries take numbers 0 and 1, so the first new one becomes APP2. The missing APP4
    // shows that nothing is written twice.
    EXPECT_EQ(ProfileValue("APP2"), "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(ProfileValue("APP3"), SJ("日本語 ﾃｽﾄ"));
    EXPECT_EQ(ProfileValue("APP4"), "<missing>");
}

TEST_F(BarTest, MinimizingTheBarMakesTheIconTheNextStart) {
    SETPROFILEICONIC(0);
    CMainFrame* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    const HMENU menu = GetSystemMenu(bar->m_hWnd, FALSE);
    // The starting state has to be certain, or the cleared mark at the end would prove nothing
    // about minimizing.
    ASSERT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    ShowWindow(bar->m_hWnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(bar->m_hWnd));
    // Minimizing changes both places together: the setting the next start reads and the mark in
    // the menu that is already open to the user.
    EXPECT_EQ(GETPROFILEICONIC(), 1);
    EXPECT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND) & MF_CHECKED, 0u);
    bar->DestroyWindow();
}

// The tips the bar's Qt widgets show while the pointer rests on them, from left to right.
std::vector<std::string> TipsShown() {
    QWidget* frame = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Korvan" && w->isVisible())
            frame = w;
    // Paired with the x position so that sorting gives the order on screen; the order of Qt's
    // child list need not be that. No frame gives an empty list. The search goes through nested
    // widgets too, so a tip anywhere in the bar would be listed.
    std::vector<std::pair<int, std::string>> tips;
    if (frame)
        for (QWidget* w : frame->findChildren<QWidget*>())
            if (w->isVisible() && !w->toolTip().isEmpty())
                tips.emplace_back(w->x(), w->toolTip().toStdString());
    std::sort(tips.begin(), tips.end());
    std::vector<std::string> texts;
    for (const auto& tip : tips)
        texts.push_back(tip.second);
    return texts;
}

TEST_F(BarTest, EachButtonShowsItsCommandAsATip) {
    for (int launcher : {0, 1}) {
        SETPROFILERANCHA(int16_t(launcher));
        CMainFrame* bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        // The same five texts for both settings, so the launcher's controls must show no tip of
        // their own.
        EXPECT_EQ(TipsShown(),
                  (std::vector<std::string>{"新しい仕事", "仕事帳", "環境設定", "ヘルプ", "終了"}))
            << "launcher " << launcher;
        // Rebuilt by the environment dialog, the buttons keep them.
        bar->DestroyButtons();
        // Rebuilds the buttons in the window that is already there; the new widgets have to be
        // given their tips again.
        ASSERT_TRUE(bar->CreateButtons());
        EXPECT_EQ(TipsShown().size(), 5u) << "launcher " << launcher;
        bar->DestroyWindow();
    }
}

// A plain window of another kind, to stand over the bar.
HWND PlainWindow(const char* title, DWORD style, HWND owner = 0) {
    // Initialised on the first call only, because registering the same class name again would
    // fail. Later calls reuse the stored result.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = "BarTestPlain";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // Visible at the screen's corner, where the bar opens too, so it really covers the bar.
    return CreateWindow("BarTestPlain", title, style | WS_VISIBLE, 0, 0, 300, 300, owner, 0,
                        AfxGetInstanceHandle(), nullptr);
}

// Korvan started again: the bar, or its icon, comes up from under another window, and a
// modal dialog of ours that is open stays above it.
TEST_F(BarTest, ASecondStartBringsTheBarOrItsIconToTheFront) {
    for (bool icon : {false, true}) {
        SCOPED_TRACE(icon ? "icon" : "bar");
        SETPROFILEICONIC(0);
        CMainFrame* bar = MakeBar(icon ? kBarStyle | WS_MINIMIZE : kBarStyle);
        ASSERT_NE(bar, nullptr);
        const HWND other = PlainWindow("other", WS_OVERLAPPED);
        SetActiveWindow(other);
        // Makes sure the bar is covered first; otherwise it could be on top without the message
        // having done anything.
        ASSERT_EQ(GetTopWindow(0), other);
        // SendMessage returns only after the bar has handled the message, so the window order can
        // be checked at once.
        EXPECT_EQ(SendMessage(bar->m_hWnd, WM_KOR_SHOWBAR, 0, 0), 1);
        EXPECT_EQ(GetTopWindow(0), bar->m_hWnd);
        EXPECT_EQ(GetActiveWindow(), bar->m_hWnd);
        EXPECT_EQ(IsIconic(bar->m_hWnd), icon ? TRUE : FALSE) << "restoring the icon is a new job";
        DestroyWindow(other);
        bar->DestroyWindow();
    }
    CMainFrame* bar = MakeBar();
    ASSERT_NE(bar, nullptr);
    // Owned by the bar, as a modal dialog would be. The window manager keeps an owned window above
    // its owner.
    const HWND dialog = PlainWindow("dialog", WS_POPUP, bar->m_hWnd);
    const HWND other = PlainWindow("other", WS_OVERLAPPED);
    EnableWindow(bar->m_hWnd, FALSE); // as the dialog's modal loop holds it
    SetActiveWindow(dialog);
    // Puts the foreign window over both the dialog and the bar, so both have to come up again.
    BringWindowToTop(other);
    SendMessage(bar->m_hWnd, WM_KOR_SHOWBAR, 0, 0);
    // The expected order from the top is dialog, bar, other. The bar rises above the foreign
    // window but stays below its dialog, and the dialog stays active because the bar is disabled.
    EXPECT_EQ(GetTopWindow(0), dialog);
    EXPECT_EQ(GetNextWindow(dialog, GW_HWNDNEXT), bar->m_hWnd);
    EXPECT_EQ(GetActiveWindow(), dialog);
    DestroyWindow(other);
    // The dialog goes before its owner: destroying the bar would destroy it as well, and its
    // handle would no longer be valid.
    DestroyWindow(dialog);
    bar->DestroyWindow();
}

} // namespace
