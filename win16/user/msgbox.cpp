// Message boxes: a modal QMessageBox, or one line in $KORVAN_MSGBOX_LOG when that is set.
#include "user_private.h"
#include "win16/codepage.h"
#include "win16/menu.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcMsgBox, "win16.user.msgbox")

struct Button {
    QMessageBox::StandardButton qt;
    int16_t result;
};

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// MB_DEFBUTTONn names the n-th button; one past the buttons there are falls back to the first.
std::size_t DefaultIndex(UINT type, std::size_t buttons) {
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons ? index : 0;
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// One line per box: a line feed (CR LF counts as one) becomes the two characters \n.
std::string LogLine(const std::string& caption, const std::string& text) {
    std::string line = caption + '\t';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r')
            line += "\\n";
        else
            line += c;
    }
    return line + '\n';
}

// A single write on an O_APPEND descriptor, so that boxes of several processes never mix.
bool AppendLog(const char* path, const std::string& line) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done == line.size();
}

} // namespace

// MessageBox: modal; the caller's timers and other processes' sends go on being handled.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string captionUtf8 = win16::Cp932ToUtf8(caption ? caption : SJ("エラー"));
    const std::string textUtf8 = win16::Cp932ToUtf8(text ? text : "");
    const std::vector<Button> buttons = ButtonsOf(type);
    const Button& byDefault = buttons[DefaultIndex(type, buttons.size())];

    const char* log = std::getenv("KORVAN_MSGBOX_LOG");
    if (log && *log) {
        if (!AppendLog(log, LogLine(captionUtf8, textUtf8)))
            qCWarning(lcMsgBox) << "cannot append to" << log << ":" << std::strerror(errno);
        return byDefault.result;
    }

    win16::user::EnsureApplication();
    QMessageBox box(IconOf(type), QString::fromStdString(captionUtf8),
                    QString::fromStdString(textUtf8), QMessageBox::NoButton,
                    win16::user::WidgetOf(owner));
    for (const Button& b : buttons)
        box.addButton(b.qt);
    box.setDefaultButton(byDefault.qt);
    // Closing the box by its frame answers as its cancel button, or as its only button.
    for (const Button& b : buttons)
        if (b.result == IDCANCEL || buttons.size() == 1)
            box.setEscapeButton(b.qt);
    box.setWindowModality(Qt::ApplicationModal);
    if (type & MB_SYSTEMMODAL)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (owner && IsWindow(owner)) {
        RECT r;
        GetWindowRect(owner, &r);
        box.adjustSize();
        box.move((r.left + r.right - box.width()) / 2, (r.top + r.bottom - box.height()) / 2);
    }
    qCDebug(lcMsgBox) << "box" << captionUtf8.c_str() << textUtf8.c_str();
    box.exec();
    const auto* clicked = box.clickedButton();
    for (const Button& b : buttons)
        if (clicked && clicked == box.button(b.qt))
            return b.result;
    // Ended without a button (the application quitting): the default button's answer.
    return byDefault.result;
}

// MessageBeep
void MessageBeep(UINT type) {
    qCDebug(lcMsgBox) << "beep" << type;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
