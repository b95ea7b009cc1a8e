// Popup menus on screen: the item texts shown, both mnemonics choose an item, the chosen
// command reaches the owner.
#include "menu_support.h"
#include "win16/codepage.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>

namespace {

using menutest::Log;

// Opens popup menus for real and acts on them from inside their modal loop. Type() and ClickItem()
// only queue an action, so they must be called before TrackPopupMenu, which then blocks until the
// menu closes. Pump() afterwards delivers what was posted, and the recording window procedure puts
// it in Log(), where the tests read the command. Log() is shared by the whole program, so it is
// cleared before each case.
std::string Item(const char* label, char latin, const char* kana) {
    return std::string(SJ(label)) + "(\x1E" + latin + "\x1F" + SJ(kana) + ")";
}

// Null when no popup is open or the active one is not a QMenu; the queued actions check for this
// before they use it.
QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The command of the last WM_COMMAND the owner received; -1 when none came.
int ChosenCommand() {
    // Later entries overwrite earlier ones, so a command left from a previous case would be
    // returned if the log were not cleared.
    int command = -1;
    for (const menutest::Seen& s : Log())
        if (s.message == WM_COMMAND)
            command = s.wParam;
    return command;
}

// Types text into the open menu (key names the key for Latin letters and Escape).
void Type(int key, const QString& text) {
    // The key and text are captured by value because the action runs after Type() has returned.
    menutest::WhenModal([key, text] {
        QMenu* menu = OpenMenu();
        if (!menu)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(menu, &press);
        // TrackPopupMenu would keep waiting if a key that matches nothing left the menu open. The
        // popup is looked up again because the key may already have closed it.
        if (OpenMenu()) // nothing chose: leave the menu
            OpenMenu()->close();
    });
}

// The board's popup menu.
HMENU BoardMenu() {
    // Positions count separators: 101 is at 0, 103 at 2, the grayed 0xE145 at 3 and 102 at 5,
    // which the click test relies on. The caller destroys the menu.
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 101, Item("設定", 'O', "ﾗ").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 103, (Item("Korvanの宣伝", 'A', "ﾁ") + "...").c_str());
    AppendMenu(menu, MF_STRING | MF_GRAYED, 0xE145, Item("Korvanのヘルプ", 'H', "ｸ").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 102, Item("終了", 'C', "ｿ").c_str());
    return menu;
}

TEST(TrackPopupMenu, EitherMnemonicChoosesTheItem) {
    const HWND window = menutest::MakeWindow();
    const HMENU menu = BoardMenu();
    struct Case {
        int key;
        const char* text; // UTF-8
        int command;      // -1: nothing is chosen
    };
    // Kana arrive with Key_unknown, so only the text can identify them. Half-width, full-width
    // katakana and hiragana forms of one sound all choose 101. The grayed item answers to neither
    // of its keys, "z" belongs to no item, and Escape leaves the menu.
    const Case cases[] = {
        {Qt::Key_O, "o", 101},        {Qt::Key_O, "O", 101},        {Qt::Key_unknown, "ﾗ", 101},
        {Qt::Key_unknown, "ラ", 101}, {Qt::Key_unknown, "ら", 101}, {Qt::Key_A, "a", 103},
        {Qt::Key_unknown, "ﾁ", 103},  {Qt::Key_unknown, "ｿ", 102},  {Qt::Key_C, "c", 102},
        {Qt::Key_H, "h", -1},         {Qt::Key_unknown, "ｸ", -1},   {Qt::Key_Escape, "", -1},
        {Qt::Key_Z, "z", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log().clear();
        Type(c.key, QString::fromUtf8(c.text));
        // The result is true even when nothing is chosen, so only the log tells the cases apart.
        EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 40, 40, 0, window, nullptr));
        menutest::Pump();
        EXPECT_EQ(ChosenCommand(), c.command);
    }
    DestroyMenu(menu);
    DestroyWindow(window);
}

// The open menu shows each item's letter underlined; the kana key is not shown.
TEST(TrackPopupMenu, ItemsShowTheLetterWithoutTheKana) {
    const HWND window = menutest::MakeWindow();
    const HMENU menu = BoardMenu();
    QStringList shown;
    // Capturing by reference works because the action runs inside the TrackPopupMenu call below,
    // while the list is still in scope.
    menutest::WhenModal([&shown] {
        QMenu* open = OpenMenu();
        if (!open)
            return;
        for (QAction* action : open->actions())
            if (!action->isSeparator())
                shown << action->text();
        open->close();
    });
    TrackPopupMenu(menu, 0, 40, 40, 0, window, nullptr);
    menutest::Pump();
    // The marked Latin letter appears as Qt's "&" mnemonic, as in "(&O)", and text after the
    // closing bracket such as "..." stays. The grayed item is listed too.
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("設定(&O)"),
                                  QString::fromUtf8("Korvanの宣伝(&A)..."),
                                  QString::fromUtf8("Korvanのヘルプ(&H)"),
                                  QString::fromUtf8("終了(&C)")}));
    DestroyMenu(menu);
    DestroyWindow(window);
}

TEST(TrackPopupMenu, TheSystemMenusInsertedItemSendsSysCommand) {
    const HWND window = menutest::MakeWindow();
    // This menu belongs to the window, so the test ends with DestroyWindow and has no DestroyMenu.
    const HMENU menu = GetSystemMenu(window, FALSE);
    InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 106,
               (Item("仕事を請け負う", 'O', "ﾗ") + "...").c_str());
    InsertMenu(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    struct Case {
        int key;
        const char* text;
        UINT command;
    };
    // The first two rows choose the inserted item by either key; the other two show that the
    // default items still answer to their own letters.
    const Case cases[] = {{Qt::Key_O, "o", 106},
                          {Qt::Key_unknown, "ﾗ", 106},
                          {Qt::Key_N, "n", SC_MINIMIZE},
                          {Qt::Key_C, "c", SC_CLOSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log().clear();
        Type(c.key, QString::fromUtf8(c.text));
        TrackPopupMenu(menu, 0, 20, 20, 0, window, nullptr);
        menutest::Pump();
        std::vector<UINT> commands;
        for (const menutest::Seen& s : Log()) {
            EXPECT_NE(s.message, UINT(WM_COMMAND));
            if (s.message == WM_SYSCOMMAND)
                commands.push_back(s.wParam);
            if (s.message == WM_INITMENUPOPUP) {
                EXPECT_EQ(HIWORD(s.lParam), 1) << "told that it is the system menu";
            }
        }
        // Comparing the whole list also catches a command that is sent twice.
        EXPECT_EQ(commands, std::vector<UINT>{c.command});
    }
    // The window's own way to its system menu (Alt+Space) ends in the same command.
    Log().clear();
    Type(Qt::Key_unknown, QStringLiteral("ﾗ"));
    // Called directly because RecordProc returns 0 for WM_SYSCOMMAND without default handling, so
    // sending the message to the window would open no menu. The direct call also stays out of the
    // log, which leaves exactly two entries.
    DefWindowProc(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    menutest::Pump();
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(Log()[1].wParam, 106);

    // A normal window cannot be restored: its restore item is grayed when the menu opens.
    EXPECT_EQ(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    DestroyWindow(window);
}

// Releases the given button over the item at position in the open menu.
void ClickItem(int index, Qt::MouseButton button) {
    // Plays a full click at the centre of the item: two moves, a press and a release. The index
    // counts separators.
    menutest::WhenModal([index, button] {
        QMenu* menu = OpenMenu();
        if (!menu)
            return;
        QAction* action = menu->actions().value(index);
        const QPoint at = menu->actionGeometry(action).center();
        const QPoint global = menu->mapToGlobal(at);
        // The first move lands one pixel to the right and the second on the point itself, so the
        // menu sees the pointer travel before the button goes down.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(1, 0), global + QPoint(1, 0), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &move);
        QMouseEvent moveOn(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(menu, &moveOn);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
        // A click that chooses nothing leaves the menu open, and it must be closed for
        // TrackPopupMenu to return.
        if (OpenMenu())
            OpenMenu()->close();
    });
}

TEST(TrackPopupMenu, TheRightButtonChoosesOnlyWithTpmRightButton) {
    const HWND window = menutest::MakeWindow();
    const HMENU menu = BoardMenu();
    struct Case {
        Qt::MouseButton button;
        UINT flags;
        int command;
    };
    // The left button chooses with or without the flag, while the right one without it chooses
    // nothing and gives -1.
    const Case cases[] = {{Qt::LeftButton, 0, 102},
                          {Qt::RightButton, 0, -1},
                          {Qt::RightButton, TPM_RIGHTBUTTON, 102},
                          {Qt::LeftButton, TPM_RIGHTBUTTON, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.button);
        Log().clear();
        // Entry 5 is item 102, the last one in the board's menu.
        ClickItem(5, c.button);
        TrackPopupMenu(menu, c.flags, 40, 40, 0, window, nullptr);
        menutest::Pump();
        EXPECT_EQ(ChosenCommand(), c.command);
    }
    DestroyMenu(menu);
    DestroyWindow(window);
}

TEST(TrackPopupMenu, RefusesWithoutMenuOrOwner) {
    const HWND window = menutest::MakeWindow();
    const HMENU menu = BoardMenu();
    // No action is queued here to close a menu, so both calls must be refused before anything
    // opens.
    EXPECT_FALSE(TrackPopupMenu(0x1234, 0, 0, 0, 0, window, nullptr));
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, 0, nullptr));
    DestroyMenu(menu);
    DestroyWindow(window);
}

} // namespace
