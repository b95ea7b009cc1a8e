// The program page: the command line of a program job, with a browse dialog for the program.
#include "optioneditor.h"

#include "editor_private.h"
#include "recordtext.h"

#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cstring>
#include <string>

namespace editor {
namespace {

enum ProgramId : int16_t { ID_COMMAND_LINE = 113, ID_BROWSE = 114 };
constexpr UINT kFilterString = 2;

// The browse dialog's file name: the last chosen path, so the next browse starts there.
char g_browseFile[256] = "*.EXE";

void Init(HWND frame) {
    RecordLock record{frame};
    if (!record)
        return;
    SendDlgItemMessage(frame, ID_COMMAND_LINE, EM_LIMITTEXT, sizeof record->ProgramName - 1, 0);
    SetDlgItemText(frame, ID_COMMAND_LINE,
                   std::string(korva2::FieldText(record->ProgramName)).c_str());
    CheckDlgButton(frame, ID_AUTO_START, record->AutoStart ? 1 : 0);
    CheckDlgButton(frame, ID_SAVE_FLAG, record->SaveFlag ? 1 : 0);
}

// The browse dialog's filters: the programs of this system, the library's pairs, every file.
std::string BrowseFilters() {
    char pairs[256];
    const int16_t n = LoadString(LibraryInstance(), kFilterString, pairs, sizeof pairs);
    if (n <= 0)
        return {};
    std::string filters = std::string(SJ("プログラム")) + '\0' + '*' + '\0';
    // "|" separates the pairs; a trail byte that happens to be "|" stays.
    for (int16_t i = 0; i < n; ++i) {
        if (win16::IsLeadByte(static_cast<unsigned char>(pairs[i])) && i + 1 < n) {
            filters += pairs[i];
            filters += pairs[++i];
        } else {
            filters += pairs[i] == '|' ? '\0' : pairs[i];
        }
    }
    // The pairs end with two NULs; every file comes before the last.
    while (filters.size() > 1 && filters.back() == '\0')
        filters.pop_back();
    return filters + '\0' + SJ("すべてのファイル (*.*)") + '\0' + "*.*" + '\0' + '\0';
}

void Browse(HWND frame) {
    const std::string filter = BrowseFilters();
    if (filter.empty())
        return;
    // The dialog starts at the program the field names; else where the last browse ended, or
    // among the system's programs.
    char program[sizeof g_browseFile];
    if (FindCommandProgram(ControlText(frame, ID_COMMAND_LINE).c_str(), program, sizeof program))
        std::memcpy(g_browseFile, program, sizeof g_browseFile);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = g_browseFile;
    ofn.nMaxFile = sizeof g_browseFile;
    ofn.lpstrInitialDir = "/usr/bin";
    ofn.lpstrTitle = SJ("起動ファイルの参照");
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXECUTABLEFILTER;
    if (!GetOpenFileName(&ofn))
        return;
    SetDlgItemText(frame, ID_COMMAND_LINE, g_browseFile);
    SendDlgItemMessage(frame, ID_COMMAND_LINE, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void Store(HWND frame) {
    const std::string commandLine = ControlText(frame, ID_COMMAND_LINE);
    RecordLock record{frame};
    if (!record)
        return;
    record->AutoStart = int16_t(IsDlgButtonChecked(frame, ID_AUTO_START) ? 1 : 0);
    record->SaveFlag = int16_t(IsDlgButtonChecked(frame, ID_SAVE_FLAG) ? 1 : 0);
    record->JobType = JOB_PROGRAM;
    PutField(record->ProgramName, commandLine);
}

} // namespace
} // namespace editor

using namespace editor;

// ---- PROCOPTWNDPROC: the program page ----
extern "C" WINAPI_EXPORT BOOL CALLBACK PROCOPTWNDPROC(HWND frame, UINT message, WPARAM wParam,
                                                      LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Init(frame);
        return TRUE;
    case WM_OPTIONSTORE:
        Store(frame);
        return TRUE;
    case WM_COMMAND:
        if (int16_t(wParam) == ID_BROWSE)
            Browse(frame);
        return FALSE;
    }
    return FALSE;
}
