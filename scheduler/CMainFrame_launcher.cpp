// CMainFrame: the launcher's commands — Go, IN and files dropped on the bar.
#include "scheduler/CMainFrame.h"

#include "common/AppTitle.h"
#include "scheduler/CProcComboBox.h"
#include "scheduler/CommandLine.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A command line as the profile keeps it: 255 bytes and the zero.
constexpr int kLineBytes = 256;

// What program start answers for a file that is there but is no program it can run.
constexpr UINT kNotExecutable = 11;

// The file or folder a line that failed to start with result names, when it is no program but
// a document for the desktop to open; empty otherwise.
std::string DocumentOf(const std::string& commandLine, UINT result) {
    const std::string name = scheduler::FirstWord(commandLine);
    if (name.empty() || name.find('"') != std::string::npos)
        return {};
    const std::string path = win16::SystemPath(name);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    const bool program = access(path.c_str(), X_OK) == 0 && result != kNotExecutable;
    return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !program) ? name : std::string();
}

// Starts a command line; a document it names is opened by the desktop's default application.
UINT StartLine(const std::string& commandLine) {
    const UINT result = WinExec(commandLine.c_str(), SW_SHOW);
    if (result >= 32)
        return result;
    const std::string document = DocumentOf(commandLine, result);
    if (document.empty())
        return result;
    return WinExec(("xdg-open \"" + document + "\"").c_str(), SW_SHOW);
}

} // namespace

std::string CMainFrame::LauncherEditText() const {
    char text[kLineBytes] = {};
    m_pLauncher->GetWindowText(text, sizeof text);
    return text;
}

int CMainFrame::FindLauncherEntry(const std::string& text) const {
    // Names and arguments are case-sensitive here, so entries are compared byte for byte.
    const int count = m_pLauncher->GetCount();
    for (int i = 0; i < count; ++i)
        if (LauncherEntry(i).compare(0, text.size(), text) == 0)
            return i;
    return -1;
}

void CMainFrame::RegisterLauncherEntry(const std::string& text) {
    if (FindLauncherEntry(text) < 0)
        m_pLauncher->AddString(text.c_str());
}

void CMainFrame::OnGo() {
    std::string commandLine = LauncherEditText();
    if (commandLine.empty()) {
        const int selected = m_pLauncher->GetCurSel();
        if (selected < 0) {
            MessageBox(SJ("起動するｱﾌﾟﾘｹｰｼｮﾝが指定されていません"), common::kAppTitle);
            return;
        }
        commandLine = LauncherEntry(selected);
    }
    // The line starts as typed: an upper-cased one would name other files and arguments.
    const UINT result = StartLine(commandLine);
    if (result < 32) {
        char text[kLineBytes + 64];
        std::snprintf(text, sizeof text, SJ("%s の起動に失敗しました  CODE=%d\n"),
                      commandLine.c_str(), int(result));
        MessageBox(text, common::kAppTitle);
        return;
    }
    RegisterLauncherEntry(commandLine);
}

void CMainFrame::OnIn() {
    const std::string commandLine = LauncherEditText();
    if (commandLine.empty()) {
        MessageBox(SJ("アプリケーション名が設定されていません"), common::kAppTitle);
        return;
    }
    RegisterLauncherEntry(commandLine);
}

void CMainFrame::OnDropFiles(HDROP hDrop) {
    // Without the launcher there is no list to take the files: refuse them audibly.
    if (!m_pLauncher) {
        MessageBeep(0);
        DragFinish(hDrop);
        return;
    }
    const UINT count = DragQueryFile(hDrop, 0xFFFF, nullptr, 0);
    std::string first;
    for (UINT i = 0; i < count; ++i) {
        // The launcher's list is kept in code page 932: a '?' in a name's place would start
        // another file, or none.
        if (const auto character = win16::DroppedFileUnmappable(hDrop, i)) {
            const std::string text =
                SJ("この文字は保存できません: ") + win16::CodePointName(*character);
            MessageBox(text.c_str(), SJ("エラー"));
            continue;
        }
        char name[kLineBytes] = {};
        DragQueryFile(hDrop, i, name, sizeof name);
        if (!name[0])
            continue;
        // A name with blanks stays one word when the entry is started.
        const std::string entry = scheduler::QuotedWord(name);
        RegisterLauncherEntry(entry);
        if (first.empty())
            first = entry;
    }
    DragFinish(hDrop);
    if (!first.empty())
        m_pLauncher->SetCurSel(FindLauncherEntry(first));
}
