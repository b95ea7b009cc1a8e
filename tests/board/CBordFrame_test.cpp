// The board's frame in-process: placing, the painted frame and picture, rebuilds, the menu.
#include "msgbox_log.h"
#include "faked_clock.h"
#include "board/CBordApp.h"
#include "board/CBordFrame.h"
#include "board_support.h"
#include "store/history.h"
#include "store/jobextension.h"
#include "store/korva2.h"
#include "win16/dialogs.h"
#include "win16/menu.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace boardtest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(192, 192, 192);

// A frame that lets the test see its menu, its pictures and its effect state.
class ProbeFrame : public CBordFrame {
  public:
    HMENU Menu() const { return m_menuPopup.GetSafeHmenu(); }
    HBITMAP Picture() const { return m_pBitmap ? HBITMAP(*m_pBitmap) : HBITMAP(0); }
    HBITMAP ParkedPicture() const { return m_pSavedBitmap ? HBITMAP(*m_pSavedBitmap) : HBITMAP(0); }
    board::EffectState Effect() const { return LoadEffect(); }
    board::TickInput Input(int16_t type, int16_t fineness) const {
        return TickInputFor(type, fineness);
    }
    int menusOpened = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP)
            ++menusOpened;
        return CBordFrame::WindowProc(message, wParam, lParam);
    }
};

// A stand-in for the scheduler's main window in this process: the notices boards send it.
struct Notice {
    UINT message; // offset from WM_USER
    WPARAM wParam;
    WORD low, high;
    bool operator==(const Notice&) const = default;
};
std::vector<Notice> g_notices;
LRESULT g_snoozeAnswer = 1; // the stand-in's answer to a snooze

LRESULT CALLBACK MainStandIn(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER + 100 && message < WM_USER + 200) {
        g_notices.push_back({message - WM_USER, wParam, LOWORD(lParam), HIWORD(lParam)});
        return message == WM_USER + 130 ? g_snoozeAnswer : 1;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

HWND MakeMainStandIn() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainStandIn;
    wc.lpszClassName = "Korva2MainClass";
    RegisterClass(&wc);
    return CreateWindow("Korva2MainClass", "Korvan", WS_OVERLAPPED, 0, 0, 100, 40, 0, 0, 0,
                        nullptr);
}

// The program's application object; its frames are not its main window here.
CBordApp g_app;

class BordFrameTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(g_app.RegisterBordClass()); }
    // The framework deletes a frame with its window.
    void TearDown() override {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        m_frame = nullptr;
        m_hWnd = 0;
    }

    // Starts a frame on a copy of record as the program does.
    HWND Start(const JOBRECORD& record) {
        m_block = ShareRecord(record);
        m_frame = new ProbeFrame;
        RECT rect{0, 0, record.WindowWidth, record.WindowHeight};
        if (!m_frame->Create(rect))
            return 0;
        const HWND hWnd = m_frame->GetSafeHwnd();
        m_hWnd = hWnd;
        EXPECT_EQ(SendMessage(hWnd, WM_USER + 200, m_block, 0), 1);
        ShowWindow(hWnd, SW_SHOW);
        return hWnd;
    }

    // Handles messages until the frame has had ticks more ticks or is gone; the ticks seen.
    // A tick is not waited for: when nothing is queued the next one is sent at once, so the
    // seconds a picture is held up for reading pass in no time.
    int RunTicks(int ticks, const std::function<void()>& afterTick = {}) {
        int seen = 0;
        MSG msg;
        while (seen < ticks && IsWindow(m_hWnd)) {
            bool tick = true;
            if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT)
                    break;
                tick = msg.message == WM_TIMER && msg.hwnd == m_hWnd;
                DispatchMessage(&msg);
            } else {
                SendMessage(m_hWnd, WM_TIMER, kTickTimer, 0);
            }
            if (tick) {
                ++seen;
                if (afterTick && IsWindow(m_hWnd))
                    afterTick();
            }
        }
        return seen;
    }

    // Ticks of one blind-down pass of the frame's record, its hold included.
    int BlindDownPass(int16_t fineness) const {
        return board::StepForFineness(fineness) + 2 +
               m_frame->Input(SCROLL_BLIND_DOWN, fineness).holdTicks;
    }

    // The picture now shown, row by row.
    std::vector<COLORREF> PicturePixels() const {
        const SIZE size = m_frame->TextSize();
        const HDC dc = CreateCompatibleDC(0);
        const HGDIOBJ old = SelectObject(dc, m_frame->Picture());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                pixels.push_back(GetPixel(dc, int16_t(x), int16_t(y)));
        SelectObject(dc, old);
        DeleteDC(dc);
        return pixels;
    }

    COLORREF Pixel(int x, int y) const {
        const HDC dc = GetDC(m_hWnd);
        const COLORREF c = GetPixel(dc, int16_t(x), int16_t(y));
        ReleaseDC(m_hWnd, dc);
        return c;
    }

    HGLOBAL m_block = 0;
    HWND m_hWnd = 0;
    ProbeFrame* m_frame = nullptr; // lives as long as m_hWnd
};

// Runs the current test again in a child whose clock starts at 12:30:00; true in the parent,
// which has then checked the child's result.
bool RanUnderFakedClock() {
    if (getenv("BOARD_TEST_FAKED"))
        return false;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("BOARD_TEST_FAKED", "1", 1);
    std::vector<std::string> words = testsupport::FakedClock("2026-12-21 12:30:00");
    words.push_back(self);
    words.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
    Child child(words);
    unsetenv("BOARD_TEST_FAKED");
    EXPECT_TRUE(child.Wait(std::chrono::seconds(60)));
    EXPECT_EQ(child.ExitCode(), 0);
    return true;
}

JOBRECORD FastRecord(const char* text, int16_t type) {
    JOBRECORD r = MessageRecord(text, type);
    r.Speed = 5;
    return r;
}

} // namespace

TEST_F(BordFrameTest, PlacesItselfInTheCornerWithTheStoredClientSize) {
    const int W = 300 + 2 * GetSystemMetrics(SM_CXFRAME);
    const int H = 40 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    ASSERT_NE(Start(FastRecord("画面", SCROLL_ZOOM)), 0); // the screen is known from here on
    TearDown();
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    struct Case {
        int8_t position;
        int x, y;
    } const cases[] = {
        {0, desktop.right - W, desktop.top},
        {1, desktop.left, desktop.top},
        {2, desktop.right - W, desktop.bottom - H},
        {3, desktop.left, desktop.bottom - H},
        {7, desktop.left, desktop.top}, // values the editor never writes: top left
        {-1, desktop.left, desktop.top},
    };
    for (const Case& c : cases) {
        JOBRECORD record = FastRecord("位置", SCROLL_RIGHT_TO_LEFT);
        record.Position = c.position;
        record.WindowWidth = 300;
        record.WindowHeight = 40;
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        RECT outer{}, client{};
        GetWindowRect(hWnd, &outer);
        GetClientRect(hWnd, &client);
        EXPECT_EQ(outer.left, c.x) << int(c.position);
        EXPECT_EQ(outer.top, c.y) << int(c.position);
        EXPECT_EQ(outer.right - outer.left, W);
        EXPECT_EQ(outer.bottom - outer.top, H);
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 40);
        TearDown();
    }
}

// New boards at a corner stand below the bar and below each other; one that closes leaves its
// place to the next, the others stay where they are. The record keeps its corner.
TEST_F(BordFrameTest, BoardsStandClearOfTheBarAndOfEachOther) {
    const HWND bar = MakeMainStandIn(); // 100 x 40 at the top left, not shown yet
    ASSERT_NE(bar, 0);
    std::vector<HWND> boards;
    std::vector<HGLOBAL> blocks;
    auto open = [&](int8_t position) {
        JOBRECORD record = FastRecord("重ならない", SCROLL_ZOOM);
        record.Position = position;
        record.WindowWidth = 300;
        record.WindowHeight = 40;
        auto* frame = new ProbeFrame;
        RECT rect{0, 0, 300, 40};
        EXPECT_TRUE(frame->Create(rect));
        const HGLOBAL block = ShareRecord(record);
        SendMessage(frame->GetSafeHwnd(), WM_USER + 200, block, 0);
        ShowWindow(frame->GetSafeHwnd(), SW_SHOW);
        boards.push_back(frame->GetSafeHwnd());
        blocks.push_back(block);
        return frame->GetSafeHwnd();
    };
    auto topLeft = [](HWND hWnd) {
        RECT r{};
        GetWindowRect(hWnd, &r);
        return std::pair<int, int>(r.left, r.top);
    };
    RECT barRect{}, desktop{};
    GetWindowRect(bar, &barRect);
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int H = 40 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    const int W = 300 + 2 * GetSystemMetrics(SM_CXFRAME);

    // A bar that is not shown takes no place.
    const HWND alone = open(POSITION_TOP_LEFT);
    EXPECT_EQ(topLeft(alone), std::make_pair(0, 0));
    DestroyWindow(alone);
    ShowWindow(bar, SW_SHOW);

    const HWND first = open(POSITION_TOP_LEFT);
    EXPECT_EQ(topLeft(first), std::make_pair(0, int(barRect.bottom)));
    const HWND second = open(POSITION_TOP_LEFT);
    EXPECT_EQ(topLeft(second), std::make_pair(0, int(barRect.bottom) + H));
    const HWND bottom = open(POSITION_BOTTOM_RIGHT);
    const HWND above = open(POSITION_BOTTOM_RIGHT);
    EXPECT_EQ(topLeft(bottom), std::make_pair(desktop.right - W, desktop.bottom - H));
    EXPECT_EQ(topLeft(above), std::make_pair(desktop.right - W, desktop.bottom - 2 * H));
    EXPECT_EQ(ReadRecord(blocks[1]).Position, POSITION_TOP_LEFT);

    SendMessage(first, WM_COMMAND, ID_BORD_EXIT, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(topLeft(second), std::make_pair(0, int(barRect.bottom) + H)) << "stays";
    const HWND third = open(POSITION_TOP_LEFT);
    EXPECT_EQ(topLeft(third), std::make_pair(0, int(barRect.bottom))) << "takes the gap";
    for (const HWND hWnd : boards)
        if (IsWindow(hWnd))
            DestroyWindow(hWnd);
    DestroyWindow(bar);
}

TEST_F(BordFrameTest, HeightZeroFitsTheTextAndTheRecordLearnsTheClientSize) {
    JOBRECORD record = FastRecord("高さ", SCROLL_TOP_TO_BOTTOM);
    record.WindowHeight = 0;
    record.FontHeight = -20;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    RECT client{};
    GetClientRect(hWnd, &client);
    EXPECT_EQ(client.bottom, m_frame->TextSize().cy + 10);
    const JOBRECORD now = ReadRecord(m_block);
    EXPECT_EQ(now.WindowWidth, client.right);
    EXPECT_EQ(now.WindowHeight, client.bottom);

    // A minimized board keeps the size it had, not its icon's empty client area.
    ShowWindow(hWnd, SW_MINIMIZE);
    EXPECT_EQ(ReadRecord(m_block).WindowHeight, client.bottom);
}

// What others wrote into the job since the board was given its copy stays: a resize stores the
// new size alone.
TEST_F(BordFrameTest, AResizeStoresTheSizeAndKeepsWhatOthersWroteSince) {
    JOBRECORD job = FastRecord("古い文", SCROLL_ZOOM);
    job.SaveFlag = 1;
    job.WindowWidth = 300;
    job.WindowHeight = 40;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    JOBRECORD neighbour = FastRecord("隣", SCROLL_ZOOM);
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &neighbour), 1);
    const HWND hWnd = Start(job);
    ASSERT_NE(hWnd, 0);

    JOBRECORD edited = job;
    std::strcpy(edited.MessageText, SJ("新しい文"));
    edited.TimerFlag = 1;
    edited.StartKind[0] = START_DAILY;
    edited.StartHour[0] = 9;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &edited), 1);
    RECT outer{};
    GetWindowRect(hWnd, &outer);
    SetWindowPos(hWnd, 0, 0, 0, int16_t(outer.right - outer.left + 50),
                 int16_t(outer.bottom - outer.top + 20), SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(hWnd, &client);
    ASSERT_EQ(client.right, 350);

    std::vector<JOBRECORD> stored;
    ASSERT_EQ(korva2::ReadJobFile("KOR2JOB.DAT", stored), 1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_STREQ(stored[0].MessageText, SJ("新しい文"));
    EXPECT_EQ(stored[0].TimerFlag, 1);
    EXPECT_EQ(stored[0].StartKind[0], START_DAILY);
    EXPECT_EQ(stored[0].StartHour[0], 9);
    EXPECT_EQ(stored[0].WindowWidth, client.right);
    EXPECT_EQ(stored[0].WindowHeight, client.bottom);
    EXPECT_STREQ(stored[1].MessageText, neighbour.MessageText);
    // The board goes on with its own copy, which knows its size.
    const JOBRECORD shown = ReadRecord(m_block);
    EXPECT_STREQ(shown.MessageText, job.MessageText);
    EXPECT_EQ(shown.WindowWidth, client.right);
    EXPECT_EQ(testsupport::MessageBoxLog(), std::vector<std::string>{});
}

// A job the file does not hold at its number is neither appended nor reported at each resize.
TEST_F(BordFrameTest, AResizeOfAJobWithoutItsRecordWritesNothing) {
    JOBRECORD stored = FastRecord("保存した", SCROLL_ZOOM);
    stored.SaveFlag = 1;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &stored), 1);
    const std::string before = ReadText("KOR2JOB.DAT");
    struct Case {
        int16_t recordNo;
        int16_t saveFlag;
    } const cases[] = {{JOB_RECORD_NEW, 1}, {1, 1}, {40, 1}, {0, 0}};
    for (const Case& c : cases) {
        JOBRECORD job = FastRecord("ほかの仕事", SCROLL_ZOOM);
        job.RecordNo = c.recordNo;
        job.SaveFlag = c.saveFlag;
        job.WindowWidth = 200;
        job.WindowHeight = 30;
        const HWND hWnd = Start(job);
        ASSERT_NE(hWnd, 0);
        SetWindowPos(hWnd, 0, 0, 0, 260, 90, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(ReadText("KOR2JOB.DAT"), before) << c.recordNo;
        EXPECT_EQ(testsupport::MessageBoxLog(), std::vector<std::string>{}) << c.recordNo;
        TearDown();
    }
}

// The picture moves in from the right: where the text must be there is text colour, on the
// rest of the inner area only the background, around it the painted frame.
TEST_F(BordFrameTest, RightToLeftDrawsTheTextWhereItMustBe) {
    JOBRECORD record = FastRecord("ＫＯＲＶＡＮ", SCROLL_RIGHT_TO_LEFT);
    record.FontHeight = -24;
    record.FontWeight = 700;
    record.TextColor = kRed;
    record.BackColor = kWhite;
    record.WindowWidth = 400;
    record.WindowHeight = 40;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const SIZE text = m_frame->TextSize();
    ASSERT_GT(text.cx, 40);
    const int ticks = text.cx / 2 / 4; // half the picture is in, 4 pixels a tick
    ASSERT_EQ(RunTicks(ticks), ticks);
    const int W = 400, H = 40;
    const int left = W - 4 - 4 * ticks; // the picture's left edge

    int red = 0, stray = 0;
    for (int y = 5; y < H - 4; ++y) {
        for (int x = 4; x < W - 4; ++x) {
            const COLORREF c = Pixel(x, y);
            if (x >= left && y < 5 + text.cy)
                red += c == kRed;
            else
                stray += c != kWhite;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(Pixel(1, 1), kGrey);
    EXPECT_EQ(Pixel(3, H / 2), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(W - 3, H / 2), kWhite);
    EXPECT_EQ(Pixel(W - 2, H / 2), kGrey);
}

// A picture taller than the window is wiped in past the inner area's bottom: the clip region
// keeps the frame's grey rows and the white edge as they are.
TEST_F(BordFrameTest, StripsDrawOnlyInsideTheClipRegion) {
    JOBRECORD record = FastRecord("■■■■", SCROLL_TOP_TO_BOTTOM);
    record.FontHeight = -60;
    record.TextColor = kRed;
    record.BackColor = kRed; // every pixel of the picture is red
    record.WindowWidth = 200;
    record.WindowHeight = 30;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const int W = 200, H = 30;
    ASSERT_GT(m_frame->TextSize().cy, H);
    RunTicks(m_frame->TextSize().cy / 4 - 1); // the strips are well below the window
    for (int x = 5; x < W - 5; x += 7) {
        EXPECT_EQ(Pixel(x, H - 5), kRed) << x;
        EXPECT_EQ(Pixel(x, H - 4), kGrey) << x;
        EXPECT_EQ(Pixel(x, H - 3), kWhite) << x;
        EXPECT_EQ(Pixel(x, H - 1), kGrey) << x;
    }
}

TEST_F(BordFrameTest, EditedRecordRebuildsThePictureAndKeepsThePasses) {
    JOBRECORD record = FastRecord("短い", SCROLL_BLIND_DOWN);
    record.RepeatCount = 100;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const SIZE before = m_frame->TextSize();
    const int pass = BlindDownPass(record.Fineness);
    RunTicks(2 * pass + 1);
    EXPECT_EQ(m_frame->Passes(), 2);
    if (auto* p = static_cast<JOBRECORD*>(GlobalLock(m_block))) {
        std::strcpy(p->MessageText, SJ("ずっと長くなった文章"));
        GlobalUnlock(m_block);
    }
    EXPECT_EQ(SendMessage(hWnd, WM_USER + 112, m_block, 0), 0);
    EXPECT_GT(m_frame->TextSize().cx, before.cx);
    EXPECT_EQ(m_frame->Passes(), 2);
    RunTicks(pass);
    EXPECT_EQ(m_frame->Passes(), 3) << "the effect starts over with a whole pass";
}

// A speed edited in the job book reaches the shown board at once, as the board's own edit does.
TEST_F(BordFrameTest, AnEditedSpeedTakesEffectAtOnce) {
    JOBRECORD record = MessageRecord("速さ", SCROLL_RIGHT_TO_LEFT);
    record.Speed = 30000; // no tick for half a minute at the old speed
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    if (auto* p = static_cast<JOBRECORD*>(GlobalLock(m_block))) {
        p->Speed = 5;
        GlobalUnlock(m_block);
    }
    EXPECT_EQ(SendMessage(hWnd, WM_USER + 112, m_block, 0), 0);
    int ticks = 0;
    const DWORD until = GetTickCount() + 2000;
    MSG msg;
    while (ticks < 3 && GetTickCount() < until) {
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            usleep(1000);
            continue;
        }
        ticks += msg.message == WM_TIMER && msg.hwnd == hWnd;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(ticks, 3);
}

// A long message in a huge font is more than one picture can hold: the board shows what the
// largest picture holds and goes on.
TEST_F(BordFrameTest, TextTooWideForOnePictureIsCutNotFatal) {
    JOBRECORD record = FastRecord("", SCROLL_RIGHT_TO_LEFT);
    std::memset(record.MessageText, 'W', 255);
    record.MessageText[255] = 0;
    record.FontHeight = -2000;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const SIZE text = m_frame->TextSize();
    EXPECT_GT(text.cx, 0);
    EXPECT_GT(text.cy, 0);
    // The largest: one column more could not have been made.
    const HDC dc = GetDC(hWnd);
    const HBITMAP wider = CreateCompatibleBitmap(dc, int16_t(text.cx + 1), text.cy);
    ReleaseDC(hWnd, dc);
    EXPECT_EQ(wider, 0) << text.cx << " x " << text.cy;
    if (wider)
        DeleteObject(wider);
    EXPECT_EQ(RunTicks(3), 3);
    EXPECT_TRUE(IsWindow(hWnd));
}

TEST_F(BordFrameTest, PopupMenuIsBuiltAtCreation) {
    JOBRECORD record = FastRecord("menu", SCROLL_ZOOM);
    korva2::JobExtension extension;
    extension.snoozeMinutes = 15;
    korva2::JobExtension::Write(&record, extension);
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const HMENU menu = m_frame->Menu();
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    const struct {
        UINT id;
        const char* text;
    } items[] = {{101, "設定(\x1EO\x1Fﾗ)"},
                 {0xFFFF, "あとで(\x1EL\x1Fｱ)"},
                 {0, nullptr},
                 {103, "Korvanの宣伝(\x1E"
                       "A\x1Fﾁ)..."},
                 {0xE145, "Korvanのヘルプ(\x1EH\x1Fｸ)"},
                 {0, nullptr},
                 {102, "終了(\x1E"
                       "C\x1Fｿ)"}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(GetMenuItemID(menu, int16_t(i)), items[i].id) << i;
        if (!items[i].text)
            continue;
        char text[64] = {};
        GetMenuString(menu, UINT(i), text, sizeof(text), MF_BYPOSITION);
        EXPECT_EQ(win16::Cp932ToUtf8(text), items[i].text) << i;
    }
    // The job's own length first, with its value, then the fixed ones.
    const HMENU snooze = GetSubMenu(menu, 1);
    ASSERT_NE(snooze, 0);
    const struct {
        UINT id;
        const char* text;
    } lengths[] = {{120, "この予定の長さ (15分)"},
                   {0, nullptr},
                   {121, "5分"},
                   {122, "10分"},
                   {123, "30分"},
                   {124, "1時間"}};
    ASSERT_EQ(GetMenuItemCount(snooze), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GetMenuItemID(snooze, int16_t(i)), lengths[i].id) << i;
        if (!lengths[i].text)
            continue;
        char text[64] = {};
        GetMenuString(snooze, UINT(i), text, sizeof(text), MF_BYPOSITION);
        EXPECT_EQ(win16::Cp932ToUtf8(text), lengths[i].text) << i;
    }
}

// Each snooze command and the S key put the job off for their minutes and end the board with
// "end-snooze"; Escape ends it as the exit command does. A job without a length of its own
// has ten minutes.
TEST_F(BordFrameTest, SnoozeCommandsAndKeysEndTheBoardAndAskTheScheduler) {
    const struct {
        const char* name;
        uint16_t ownLength;
        UINT message; // WM_COMMAND or WM_KEYDOWN
        WPARAM wParam;
        std::vector<UINT> notices;
        int minutes;
        const char* event;
    } cases[] = {
        {"own length", 45, WM_COMMAND, 120, {130, 102}, 45, "end-snooze"},
        {"own length unset", 0, WM_COMMAND, 120, {130, 102}, 10, "end-snooze"},
        {"5", 45, WM_COMMAND, 121, {130, 102}, 5, "end-snooze"},
        {"10", 45, WM_COMMAND, 122, {130, 102}, 10, "end-snooze"},
        {"30", 45, WM_COMMAND, 123, {130, 102}, 30, "end-snooze"},
        {"60", 45, WM_COMMAND, 124, {130, 102}, 60, "end-snooze"},
        {"S", 45, WM_KEYDOWN, 'S', {130, 102}, 45, "end-snooze"},
        {"S unset", 0, WM_KEYDOWN, 'S', {130, 102}, 10, "end-snooze"},
        {"Escape", 45, WM_KEYDOWN, VK_ESCAPE, {102}, 0, "end-user"},
    };
    ASSERT_NE(MakeMainStandIn(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(korva2::kHistoryFile);
        JOBRECORD record = FastRecord("あとで", SCROLL_ZOOM);
        korva2::JobExtension extension;
        extension.snoozeMinutes = c.ownLength;
        korva2::JobExtension::Write(&record, extension);
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        const HGLOBAL shown = m_block;
        g_notices.clear();
        SendMessage(hWnd, c.message, c.wParam, 0);
        std::vector<UINT> messages;
        for (const Notice& n : g_notices)
            messages.push_back(n.message);
        EXPECT_EQ(messages, c.notices);
        if (c.minutes)
            EXPECT_EQ(g_notices[0], (Notice{130, shown, WORD(c.minutes), 0}));
        EXPECT_FALSE(IsWindow(hWnd));
        m_frame = nullptr;
        const std::vector<korva2::HistoryEntry> history = korva2::ReadHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].event, c.event);
    }
}

// A scheduler that does not take the snooze leaves the board showing, and says so.
TEST_F(BordFrameTest, ASnoozeTheSchedulerRefusesKeepsTheBoard) {
    ASSERT_NE(MakeMainStandIn(), 0);
    testsupport::ForgetMessageBoxes();
    const HWND hWnd = Start(FastRecord("あとで", SCROLL_ZOOM));
    ASSERT_NE(hWnd, 0);
    g_notices.clear();
    g_snoozeAnswer = 0;
    SendMessage(hWnd, WM_COMMAND, 121, 0);
    g_snoozeAnswer = 1;
    EXPECT_TRUE(IsWindow(hWnd));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].message, 130u);
    EXPECT_EQ(testsupport::MessageBoxLog(),
              (std::vector<std::string>{"Korvan\tあとで表示できませんでした"}));
}

// On the half hour the pass that ends is not counted, the time pass is: with a repeat count
// of 2 the board shows message, time, message and ends. Runs itself again under a moved clock.
TEST_F(BordFrameTest, TimeSignalShowsTheTimeForOnePass) {
    if (RanUnderFakedClock())
        return;
    JOBRECORD record = FastRecord("時報の前後", SCROLL_BLIND_DOWN);
    record.TimeSignal = 1;
    record.RepeatCount = 2;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    const SIZE message = m_frame->TextSize();
    std::string states; // the time-signal state after each tick, when it changed
    SIZE timeText{};
    RunTicks(5000, [&] {
        const char state = char('0' + m_frame->TimeSignalState());
        if (states.empty() || states.back() != state) {
            states.push_back(state);
            if (state == '1')
                timeText = m_frame->TextSize();
            if (state == '2') {
                EXPECT_EQ(m_frame->Passes(), 1);
            }
        }
    });
    EXPECT_EQ(states, "012");
    EXPECT_FALSE(IsWindow(hWnd)) << "ended after the second counted pass";
    EXPECT_NE(timeText.cx, message.cx);
    // The picture is exactly the time text in the job's font, its trailing space included.
    LOGFONT logical{};
    logical.lfHeight = record.FontHeight;
    logical.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(logical.lfFaceName, record.FontFace);
    const HFONT font = CreateFontIndirect(&logical);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    const char* said = SJ("12時30分です ");
    SIZE expected{};
    GetTextExtentPoint(dc, said, int16_t(std::strlen(said)), &expected);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    EXPECT_EQ(timeText.cx, expected.cx);
    EXPECT_EQ(timeText.cy, expected.cy);
    EXPECT_EQ(GlobalSize(m_block), 0u);
}

// The message picture holds the text colour and the background colour and nothing between.
TEST_F(BordFrameTest, MessagePictureHoldsOnlyTheTwoColours) {
    const struct {
        const char* face;
        int16_t height;
        int16_t weight;
        BYTE italic;
    } fonts[] = {
        {"標準明朝", 15, 400, 0}, {"ＭＳ ゴシック", -24, 700, 1}, {"ＭＳ 明朝", -40, 400, 0}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.face);
        JOBRECORD record = FastRecord("色の数を数える Wy", SCROLL_BLIND_DOWN);
        std::strncpy(record.FontFace, win16::Utf8ToCp932(f.face).c_str(),
                     sizeof(record.FontFace) - 1);
        record.FontHeight = f.height;
        record.FontWeight = f.weight;
        record.FontItalic = f.italic;
        record.TextColor = RGB(0, 0, 128);
        record.BackColor = RGB(255, 255, 192);
        ASSERT_NE(Start(record), 0);
        const std::vector<COLORREF> pixels = PicturePixels();
        const std::set<COLORREF> colours(pixels.begin(), pixels.end());
        EXPECT_EQ(colours, (std::set<COLORREF>{record.TextColor, record.BackColor}));
        TearDown();
    }
}

// In a new job's window (400 wide, the text's height plus 10) every effect shows every row of
// its picture at its place: the strips and blinds at the end of the hold that ends a pass, the
// zoom at the end of its hold, the moving effects when the whole picture is in. The tick to look at
// comes from the effect core.
TEST_F(BordFrameTest, EveryEffectShowsTheWholeMessage) {
    const struct {
        int16_t type;
        int rowOffset; // window y of the picture's row 0
    } cases[] = {
        {SCROLL_RIGHT_TO_LEFT, 5},       {SCROLL_LEFT_TO_RIGHT, 5},       {SCROLL_TOP_TO_BOTTOM, 5},
        {SCROLL_BOTTOM_TO_TOP, 5},       {SCROLL_BLIND_DOWN, 6},          {SCROLL_BLIND_UP, 6},
        {SCROLL_BLINK_RIGHT_TO_LEFT, 5}, {SCROLL_BLINK_LEFT_TO_RIGHT, 5}, {SCROLL_ZOOM, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        JOBRECORD record = FastRecord("全部が見える", c.type);
        record.TextColor = kRed;
        record.BackColor = kWhite;
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        UpdateWindow(hWnd);
        RECT client{};
        GetClientRect(hWnd, &client);
        const int W = client.right, H = client.bottom;
        const SIZE text = m_frame->TextSize();
        ASSERT_EQ(W, 400);
        ASSERT_EQ(H, text.cy + 10);
        const std::vector<COLORREF> picture = PicturePixels();
        int left = 5;

        // The second pass: the tick before it ends, or the tick at which the whole picture is in.
        const bool moving = c.type <= SCROLL_LEFT_TO_RIGHT || c.type >= SCROLL_BLINK_RIGHT_TO_LEFT;
        // The frame's own input: the strips and blinds hold the whole picture before the end.
        const board::TickInput in = m_frame->Input(c.type, record.Fineness);
        if (c.type >= SCROLL_TOP_TO_BOTTOM && c.type <= SCROLL_BLIND_UP)
            ASSERT_EQ(in.holdTicks, 2000 / record.Speed);
        // The zoom's held frame: a short text fits as it is, centred.
        int top = c.rowOffset;
        if (c.type == SCROLL_ZOOM) {
            const board::Size z = board::ZoomTarget(W, H, text.cx, text.cy);
            ASSERT_EQ(z, (board::Size{text.cx, text.cy}));
            left = (W - z.width) / 2;
            top = (H - z.height) / 2;
        }
        board::EffectState state;
        ASSERT_TRUE(board::InitializeEffect(state, in));
        int passes = 0, look = 0;
        for (int n = 1; n < 5000 && !look; ++n) {
            const board::TickResult r =
                board::StepEffect(state, in, [&] { return ++passes, false; });
            if (moving && c.type != SCROLL_ZOOM) {
                for (const board::DrawOp& op : r.ops) {
                    if (passes == 1 && op.kind == board::DrawOp::Copy && op.xSrc == 0 &&
                        op.width == text.cx) {
                        look = n;
                        left = op.xDest;
                    }
                }
            } else if (r.passEnded && passes == 2) {
                look = n - 1;
            }
        }
        ASSERT_GT(look, 0);
        ASSERT_EQ(RunTicks(look), look);

        std::set<COLORREF> colours;
        for (int y = 4; y < H - 4; ++y)
            for (int x = 4; x < W - 4; ++x)
                colours.insert(Pixel(x, y));
        EXPECT_EQ(colours, (std::set<COLORREF>{kRed, kWhite}));
        int wrongRows = 0;
        for (int y = 0; y < text.cy; ++y) {
            for (int x = 0; x < text.cx; ++x) {
                if (Pixel(left + x, top + y) != picture[size_t(y * text.cx + x)]) {
                    ++wrongRows;
                    break;
                }
            }
        }
        EXPECT_EQ(wrongRows, 0) << "of " << text.cy << " rows";
        TearDown();
    }
}

// A blinking effect's blank tick leaves the window as a paint of the whole frame does, also
// where the picture reached the frame's edge and after the background colour changed.
TEST_F(BordFrameTest, ABlinksBlankTickLooksLikeTheWholeFramePainted) {
    const struct {
        int16_t type;
        const char* text;
    } cases[] = {{SCROLL_BLINK_RIGHT_TO_LEFT, "点滅"},
                 {SCROLL_BLINK_LEFT_TO_RIGHT, "点滅"},
                 {SCROLL_BLINK_RIGHT_TO_LEFT, "窓より長い伝言は左右の縁まで届いて点滅します。"
                                              "窓より長い伝言は左右の縁まで届いて点滅します。"}};
    const auto windowPixels = [this] {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        const HDC dc = GetDC(m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(GetPixel(dc, int16_t(x), int16_t(y)));
        ReleaseDC(m_hWnd, dc);
        return pixels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        JOBRECORD record = FastRecord(c.text, c.type);
        record.TextColor = kRed;
        record.BackColor = kWhite;
        record.WindowHeight = 30;
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        UpdateWindow(hWnd);
        int blank = 0, wrong = 0, ticks = 0;
        RunTicks(300, [&] {
            if (++ticks == 151) { // the editor may change the colour of a running job
                auto* r = static_cast<JOBRECORD*>(GlobalLock(m_block));
                r->BackColor = RGB(0, 0, 255);
                GlobalUnlock(m_block);
            }
            if (m_frame->Effect().blinkShow != 1)
                return;
            ++blank;
            const std::vector<COLORREF> shown = windowPixels();
            InvalidateRect(hWnd, nullptr, TRUE);
            UpdateWindow(hWnd);
            if (shown != windowPixels())
                ++wrong;
        });
        EXPECT_GT(blank, 100);
        EXPECT_EQ(wrong, 0) << "of " << blank << " blank ticks";
        TearDown();
    }
}

// The options command with the real editor: confirmed unchanged the record is replaced and the
// effect starts over with the passes kept; cancelled nothing changes; with a start time added
// the job goes to the scheduler and the board ends without an end notice.
TEST_F(BordFrameTest, OptionsCommandWithTheEditor) {
    enum : int16_t { kDaily = 164, kHour = 119, kMinute = 120, kAdd = 134 };
    const struct {
        const char* name;
        std::function<void(HWND editor)> steps;
        std::vector<UINT> notices;
        bool boardStays;
    } cases[] = {
        {"ok", [](HWND e) { SendMessage(e, WM_COMMAND, IDOK, 0); }, {103}, true},
        {"cancel", [](HWND e) { SendMessage(e, WM_COMMAND, IDCANCEL, 0); }, {}, true},
        {"start time",
         [](HWND e) {
             SendDlgItemMessage(e, 1004, LB_SETCURSEL, 2, 0); // the start-time page
             SendMessage(e, WM_COMMAND, 1004, MAKELPARAM(GetDlgItem(e, 1004), LBN_SELCHANGE));
             SendDlgItemMessage(e, kDaily, BM_CLICK, 0, 0);
             SetDlgItemText(e, kHour, "7");
             SetDlgItemText(e, kMinute, "15");
             SendDlgItemMessage(e, kAdd, BM_CLICK, 0, 0);
             SendMessage(e, WM_COMMAND, IDOK, 0);
         },
         {103, 110},
         false},
    };
    ASSERT_NE(MakeMainStandIn(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JOBRECORD record = FastRecord("設定する", SCROLL_BLIND_DOWN);
        record.RepeatCount = 100;
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        const HGLOBAL shown = m_block;
        const int pass = BlindDownPass(record.Fineness);
        RunTicks(2 * pass + 1);
        ASSERT_EQ(m_frame->Passes(), 2);
        const board::EffectState before = m_frame->Effect();
        g_notices.clear();

        bool ran = false;
        win16::SetDialogHook([&](HWND editor) {
            if (!ran) {
                ran = true;
                c.steps(editor);
            }
        });
        SendMessage(hWnd, WM_COMMAND, 101, 0);
        win16::SetDialogHook(nullptr);
        ASSERT_TRUE(ran);

        std::vector<UINT> messages;
        for (const Notice& n : g_notices)
            messages.push_back(n.message);
        EXPECT_EQ(messages, c.notices);
        HGLOBAL edited = 0;
        if (!g_notices.empty()) {
            EXPECT_EQ(g_notices[0], (Notice{103, 0, shown, g_notices[0].high}));
            edited = g_notices[0].high;
            EXPECT_NE(edited, shown);
        }
        EXPECT_EQ(IsWindow(hWnd) != 0, c.boardStays);
        if (!c.boardStays) {
            EXPECT_EQ(g_notices[1], (Notice{110, edited, 0, 0}));
            EXPECT_EQ(GlobalSize(shown), 0u);
            EXPECT_EQ(GlobalSize(edited), 0u) << "the board frees the record it handed over";
            m_frame = nullptr;
            continue;
        }
        EXPECT_EQ(m_frame->Passes(), 2) << "the passes are kept";
        if (edited) {
            EXPECT_EQ(m_frame->Option(), edited);
            EXPECT_EQ(GlobalSize(shown), 0u);
            board::EffectState start;
            board::InitializeEffect(start, m_frame->Input(SCROLL_BLIND_DOWN, record.Fineness));
            EXPECT_EQ(m_frame->Effect(), start) << "the effect starts over";
            RunTicks(BlindDownPass(ReadRecord(edited).Fineness)); // the edited speed's hold
            EXPECT_EQ(m_frame->Passes(), 3) << "a whole pass from the start";
        } else {
            EXPECT_EQ(m_frame->Option(), shown);
            EXPECT_EQ(m_frame->Effect(), before) << "the effect goes on";
        }
        TearDown();
    }
}

// Either button opens the board's menu; the middle one does not.
TEST_F(BordFrameTest, BothButtonsOpenTheMenu) {
    const HWND hWnd = Start(FastRecord("押す", SCROLL_ZOOM));
    ASSERT_NE(hWnd, 0);
    for (const UINT button : {WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONDOWN}) {
        SCOPED_TRACE(button);
        const int before = m_frame->menusOpened;
        // The menu's own loop runs while it is open: close it from inside that loop.
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        SendMessage(hWnd, button, 0, MAKELPARAM(20, 10));
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        EXPECT_EQ(m_frame->menusOpened - before, button == WM_MBUTTONDOWN ? 0 : 1);
        EXPECT_TRUE(IsWindow(hWnd));
    }
}

// Closing while the time is shown deletes the time picture and the parked message picture.
TEST_F(BordFrameTest, ClosingWhileTheTimeIsShownReleasesBothPictures) {
    if (RanUnderFakedClock())
        return;
    JOBRECORD record = FastRecord("時報の間に閉じる", SCROLL_BLIND_DOWN);
    record.TimeSignal = 1;
    const HWND hWnd = Start(record);
    ASSERT_NE(hWnd, 0);
    RunTicks(5000, [&] {
        if (m_frame->TimeSignalState() == 1)
            PostQuitMessage(0); // stop at once: the time picture is shown
    });
    ASSERT_EQ(m_frame->TimeSignalState(), 1);
    const HBITMAP time = m_frame->Picture();
    const HBITMAP message = m_frame->ParkedPicture();
    ASSERT_NE(time, 0);
    ASSERT_NE(message, 0);
    BITMAP info{};
    ASSERT_NE(GetObject(time, sizeof info, &info), 0);
    SendMessage(hWnd, WM_COMMAND, 102, 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(GetObject(time, sizeof info, &info), 0) << "the time picture is deleted";
    EXPECT_EQ(GetObject(message, sizeof info, &info), 0) << "the message picture is deleted";
}

// The frame's own end of a pass (time signal first, then the count) ticks in step with the
// effect core's: the same passes counted at the same ticks, the time shown in the same passes.
TEST_F(BordFrameTest, PassesAndTimeSignalFollowTheEffectCore) {
    if (RanUnderFakedClock())
        return;
    struct Event {
        int tick;
        int16_t pass;
        int16_t timeSignal;
        bool operator==(const Event&) const = default;
    };
    for (const int16_t type : {SCROLL_RIGHT_TO_LEFT, SCROLL_TOP_TO_BOTTOM, SCROLL_BLIND_UP,
                               SCROLL_BLINK_LEFT_TO_RIGHT, SCROLL_ZOOM}) {
        SCOPED_TRACE(type);
        JOBRECORD record = FastRecord("時報と回数", type);
        record.TimeSignal = 1;
        record.RepeatCount = 3;
        const HWND hWnd = Start(record);
        ASSERT_NE(hWnd, 0);
        board::TickInput in = m_frame->Input(type, record.Fineness);
        SIZE timeText{};
        std::vector<Event> frame;
        int tick = 0;
        const int seen = RunTicks(5000, [&] {
            ++tick;
            const Event now{tick, m_frame->Passes(), m_frame->TimeSignalState()};
            if (now.timeSignal == 1)
                timeText = m_frame->TextSize();
            if (frame.empty() || frame.back().pass != now.pass ||
                frame.back().timeSignal != now.timeSignal)
                frame.push_back(now);
        });
        EXPECT_FALSE(IsWindow(hWnd));
        ASSERT_GT(timeText.cx, 0);

        // The same board in the core, with the pictures' sizes the frame made.
        const int messageWidth = in.textWidth, messageHeight = in.textHeight;
        board::EffectState state;
        board::PassState passes;
        board::InitializeEffect(state, in);
        std::vector<Event> core;
        bool closed = false;
        int n = 0;
        while (!closed && n < 5000) {
            ++n;
            board::StepEffect(state, in, [&] {
                const board::PassVerdict v = board::EndPass(passes, true, 30, record.RepeatCount);
                if (v.startTimeSignal) {
                    in.textWidth = timeText.cx;
                    in.textHeight = timeText.cy;
                }
                if (v.restoreMessage) {
                    in.textWidth = messageWidth;
                    in.textHeight = messageHeight;
                }
                closed = v.closeBoard;
                return v.EndsTick();
            });
            const Event now{n, passes.pass, passes.timeSignal};
            if (!closed && (core.empty() || core.back().pass != now.pass ||
                            core.back().timeSignal != now.timeSignal))
                core.push_back(now);
        }
        EXPECT_EQ(seen, n) << "the board closes on the same tick";
        ASSERT_EQ(frame.size(), core.size());
        for (size_t i = 0; i < core.size(); ++i) {
            EXPECT_EQ(frame[i].tick, core[i].tick) << i;
            EXPECT_EQ(frame[i].pass, core[i].pass) << i;
            EXPECT_EQ(frame[i].timeSignal, core[i].timeSignal) << i;
        }
        TearDown();
    }
}

// The scheduler may stop the board while its editor is open: the edited record that comes
// back then has no board to take it and is freed.
TEST_F(BordFrameTest, StoppedWhileTheEditorIsOpen) {
    const HWND hWnd = Start(FastRecord("編集中に止める", SCROLL_ZOOM));
    ASSERT_NE(hWnd, 0);
    HGLOBAL edited = 0;
    bool ran = false;
    win16::SetDialogHook([&](HWND editor) {
        if (ran)
            return;
        ran = true;
        edited = HGLOBAL(GetProp(editor, "OptionGlobal")); // the copy the editor works on
        EXPECT_EQ(SendMessage(hWnd, WM_USER + 105, 0, 0), 1);
        SendMessage(editor, WM_COMMAND, IDOK, 0);
    });
    SendMessage(hWnd, WM_COMMAND, 101, 0);
    win16::SetDialogHook(nullptr);
    ASSERT_TRUE(ran);
    m_frame = nullptr; // gone with its window
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(GlobalSize(m_block), 0u);
    ASSERT_NE(edited, 0);
    EXPECT_NE(edited, m_block);
    EXPECT_EQ(GlobalSize(edited), 0u);
}
