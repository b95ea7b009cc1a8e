// Message boxes: the log that replaces them in tests, and a real modal box under offscreen.
#include "menu_support.h"
#include "win16/codepage.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadLog() {
    std::ifstream in(std::getenv("KORVAN_MSGBOX_LOG"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MessageBoxLog, AppendsOneLinePerBoxAndAnswersWithTheDefaultButton) {
    ASSERT_NE(std::getenv("KORVAN_MSGBOX_LOG"), nullptr);
    struct Case {
        const char* caption; // UTF-8; null for none
        const char* text;
        UINT type;
        int16_t result;
        const char* line;
    };
    const Case cases[] = {
        {"Korvan", "CTL3D.DLL のロードに失敗しました。", MB_OK | MB_ICONINFORMATION, IDOK,
         "Korvan\tCTL3D.DLL のロードに失敗しました。\n"},
        {"Korvan", "CGlobal::Add GlobalAlloc ERROR", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL,
         IDOK, "Korvan\tCGlobal::Add GlobalAlloc ERROR\n"},
        {"情報", "[DEBUG] hOption 1a2c", MB_OK | MB_ICONINFORMATION, IDOK,
         "情報\t[DEBUG] hOption 1a2c\n"},
        {"Korvan", "C:\\EDIT.EXE の起動に失敗しました  CODE=2\n", MB_OK, IDOK,
         "Korvan\tC:\\EDIT.EXE の起動に失敗しました  CODE=2\\n\n"},
        {"Korvan", "一行目\r\n二行目", MB_YESNO | MB_ICONQUESTION, IDYES,
         "Korvan\t一行目\\n二行目\n"},
        {"Korvan", "消しますか", MB_YESNO | MB_DEFBUTTON2, IDNO, "Korvan\t消しますか\n"},
        {"Korvan", "x", MB_OKCANCEL | MB_DEFBUTTON3, IDOK, "Korvan\tx\n"},
        {"Korvan", "x", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE, "Korvan\tx\n"},
        {nullptr, "失敗", MB_OK | MB_ICONSTOP, IDOK, "エラー\t失敗\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = win16::Utf8ToCp932(c.text);
        const std::string caption = c.caption ? win16::Utf8ToCp932(c.caption) : "";
        EXPECT_EQ(MessageBox(0, text.c_str(), c.caption ? caption.c_str() : nullptr, c.type),
                  c.result);
        expected += c.line;
        EXPECT_EQ(ReadLog(), expected);
    }
}

int g_ticks = 0;
int16_t g_answer = 0;

LRESULT CALLBACK TickProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && ++g_ticks == 3) {
        // The third tick presses the box's button, as a user would.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    }
    return DefWindowProc(h, message, wParam, lParam);
}

TEST(MessageBox, ATimerKeepsFiringInsideAModalBox) {
    unsetenv("KORVAN_MSGBOX_LOG");
    WNDCLASS wc{};
    wc.lpfnWndProc = TickProc;
    wc.lpszClassName = "TickWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND window = CreateWindow("TickWindow", "ticks", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                     0, 0, 100, 60, 0, 0, 0, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(SetTimer(window, 2, 20, nullptr));
    g_answer = MessageBox(window, SJ("タイマーは動いていますか"), SJ("Korvan"),
                          MB_YESNO | MB_ICONQUESTION);
    EXPECT_GE(g_ticks, 3);
    EXPECT_EQ(g_answer, IDNO);
    KillTimer(window, 2);
    DestroyWindow(window);
}

} // namespace
