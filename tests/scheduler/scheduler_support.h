// Helpers of the scheduler's tests: the message-box log, waiting on a peer, the real window.
#pragma once

#include "desktop_wait.h"
#include "msgbox_log.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/user.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace schedtest {

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using testsupport::MessageBoxLog;
using testsupport::WaitUntil;

// One of the scheduler's lists by index (the job book's messages for them), up to the first 0.
inline std::vector<WORD> ListByIndex(HWND main, UINT message) {
    std::vector<WORD> out;
    for (WPARAM i = 0;; ++i) {
        const WORD entry = WORD(SendMessage(main, message, i, 0));
        if (!entry)
            return out;
        out.push_back(entry);
    }
}

// The scheduler's window once its creation is over. Sends are answered during the automatic
// start already (between the jobs it starts); the window is shown only after it.
inline HWND FindCreated() {
    HWND main = 0;
    WaitUntil([&] {
        main = FindWindow("Korva2MainClass", nullptr);
        return main != 0 && IsWindowVisible(main);
    });
    if (main)
        SendMessage(main, WM_NULL, 0, 0);
    return main;
}

// What the user does in each dialog of this process, by its caption (UTF-8); each dialog
// seen is counted by caption.
class DialogScript {
  public:
    using Step = std::function<void(HWND dialog)>;
    explicit DialogScript(std::map<std::string, Step> steps) : steps_(std::move(steps)) {
        win16::SetDialogHook([this](HWND dialog) {
            char title[128] = {};
            GetWindowText(dialog, title, sizeof title);
            const std::string caption = win16::Cp932ToUtf8(title);
            ++seen[caption];
            if (const auto it = steps_.find(caption); it != steps_.end() && it->second)
                it->second(dialog);
        });
    }
    ~DialogScript() { win16::SetDialogHook(nullptr); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    std::map<std::string, int> seen;

  private:
    std::map<std::string, Step> steps_;
};

// A button's click as it reaches its dialog, posted so that it comes once the dialog runs.
inline void PostClick(HWND dialog, int id) {
    PostMessage(dialog, WM_COMMAND, WPARAM(id),
                MAKELPARAM(GetDlgItem(dialog, int16_t(id)), BN_CLICKED));
}

// Captions of the dialogs the scheduler opens.
inline constexpr char kEnvCaption[] = "Korvan 環境設定";
inline constexpr char kEditorCaption[] = "Korvan 条件設定";
inline constexpr char kAboutCaption[] = "Korvanのバージョン情報";
inline constexpr char kScrollDefaultsCaption[] = "タイプのデフォルト定義";
inline constexpr char kExtSettingsCaption[] = "Korvan 拡張設定";

} // namespace schedtest
