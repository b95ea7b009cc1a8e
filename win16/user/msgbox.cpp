// Message boxes: the API, and the one line in $KORVAN_MSGBOX_LOG that replaces a box there.
#include "user_private.h"
#include "win16/codepage.h"
#include "win16/menu.h"

#include <QApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcMsgBox, "win16.user.msgbox")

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
    const std::string captionCp932 = caption ? caption : SJ("エラー");
    const std::string textCp932 = text ? text : "";

    const char* log = std::getenv("KORVAN_MSGBOX_LOG");
    if (log && *log) {
        const std::string line =
            LogLine(win16::Cp932ToUtf8(captionCp932), win16::Cp932ToUtf8(textCp932));
        if (!AppendLog(log, line))
            qCWarning(lcMsgBox) << "cannot append to" << log << ":" << std::strerror(errno);
        return win16::user::MessageBoxDefault(type);
    }

    win16::user::EnsureApplication();
    qCDebug(lcMsgBox) << "box" << win16::Cp932ToUtf8(captionCp932).c_str()
                      << win16::Cp932ToUtf8(textCp932).c_str();
    return win16::user::RunMessageBox(owner, textCp932, captionCp932, type);
}

// MessageBeep
void MessageBeep(UINT type) {
    qCDebug(lcMsgBox) << "beep" << type;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
