// Tests of win16/user/dlg_qtframe.cpp: without a window manager (as under the offscreen
// platform) Qt's file and font dialogs and the help viewer wear our dialog frame and come up
// centred over their owner, not at the screen's corner over the bar.
#include "window_support.h"

#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

struct Seen {
    QRect geometry;
    QMargins margins;
    bool frameless = false;
    QImage picture;
};

Seen Look(QWidget* w) {
    return {w->frameGeometry(), w->contentsMargins(),
            w->windowFlags().testFlag(Qt::FramelessWindowHint), w->grab().toImage()};
}

// Each way the system opens one of Qt's windows, with owner as the owner it names.
Seen OpenFile(HWND owner) {
    char file[256] = "*.EXE";
    OPENFILENAME ofn{};
    ofn.hwndOwner = owner;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = SJ("起動ファイルの参照");
    Seen seen;
    win16::SetCommonDialogHook([&](QDialog* d) {
        seen = Look(d);
        d->reject();
    });
    GetOpenFileName(&ofn);
    win16::SetCommonDialogHook(nullptr);
    return seen;
}

Seen ChooseAFont(HWND owner) {
    LOGFONT lf{};
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, SJ("標準明朝"));
    CHOOSEFONT cf{};
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    Seen seen;
    win16::SetCommonDialogHook([&](QDialog* d) {
        seen = Look(d);
        d->reject();
    });
    ChooseFont(&cf);
    win16::SetCommonDialogHook(nullptr);
    return seen;
}

Seen Help(HWND owner) {
    WinHelp(owner, "KORVA2.HLP", HELP_INDEX, 0);
    Seen seen;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "korvanHelpWindow" && top->isVisible())
            seen = Look(top);
    WinHelp(owner, nullptr, HELP_QUIT, 0);
    return seen;
}

TEST(QtDialogFrame, QtsWindowsWearOurCaptionCentredOverTheirOwner) {
    const struct {
        const char* name;
        std::function<Seen(HWND)> open;
    } windows[] = {{"file dialog", OpenFile}, {"font dialog", ChooseAFont}, {"help", Help}};
    const struct {
        QRect owner;
        QPoint centre; // where the window's middle goes; none: the screen's
    } owners[] = {
        {QRect(50, 100, 700, 560), QPoint(399, 379)}, // room enough over the owner
        {QRect(0, 0, 161, 54), QPoint()},             // the bar: it stays free
    };
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetSystemMetrics(SM_CXDLGFRAME);
    for (const auto& o : owners)
        for (const auto& w : windows) {
            const HWND owner =
                CreateWindow(wintest::TestClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             int16_t(o.owner.x()), int16_t(o.owner.y()), int16_t(o.owner.width()),
                             int16_t(o.owner.height()), 0, 0, wintest::Instance(), nullptr);
            ASSERT_NE(owner, 0);
            const QRect screen = QApplication::primaryScreen()->geometry();
            const QPoint centre = o.centre.isNull() ? screen.center() : o.centre;
            const Seen seen = w.open(owner);
            DestroyWindow(owner);
            SCOPED_TRACE(std::string(w.name) + " over " + std::to_string(o.owner.width()));
            ASSERT_FALSE(seen.picture.isNull());
            EXPECT_TRUE(seen.frameless);
            EXPECT_GE(seen.margins.top(), border + caption);
            EXPECT_GE(seen.margins.left(), border);
            EXPECT_TRUE(screen.contains(seen.geometry));
            EXPECT_LE((seen.geometry.center() - centre).manhattanLength(), 2)
                << seen.geometry.x() << "," << seen.geometry.y();
            // The caption: dark blue beside the system box, the black outline round it all.
            EXPECT_EQ(seen.picture.pixelColor(border + caption + 2, border + 2), QColor(0, 0, 128));
            EXPECT_EQ(seen.picture.pixelColor(0, seen.picture.height() / 2), QColor(Qt::black));
        }
}

} // namespace
