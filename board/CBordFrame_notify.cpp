// CBordFrame: the job as a desktop notification beside the board, or in its place.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "store/jobextension.h"
#include "store/korva2.h"
#include "store/recordtext.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace {


struct NotifySettings {
    bool on = false;   // a notification beside the board
    bool only = false; // the notification instead of the window
};

// The one place the keys are read; ONLY means something only with notifications on.
NotifySettings ReadNotifySettings() {
    NotifySettings settings;
    settings.on = korva2::GetNotifyOn() != 0;
    settings.only = settings.on && korva2::GetNotifyOnly() != 0;
    return settings;
}

struct NotificationText {
    std::string summary;
    std::string body;
};

// The message's first line heads the notification; its other lines and the note follow.
NotificationText TextOf(const JOBRECORD& record) {
    NotificationText text;
    const std::string message = win16::Cp932ToUtf8(korva2::MessageText(record));
    const std::size_t end = message.find_first_of("\r\n");
    text.summary = message.substr(0, end);
    std::string rest = end == std::string::npos ? std::string() : message.substr(end);
    rest.erase(0, rest.find_first_not_of("\r\n"));
    const std::string note = win16::Cp932ToUtf8(korva2::FieldText(record.Note));
    text.body = rest.empty() || note.empty() ? rest + note : rest + "\n\n" + note;
    if (text.summary.empty())
        text.summary = kBordTitle; // servers drop a notification without a summary
    return text;
}

} // namespace

bool CBordFrame::StartNotification() {
    const NotifySettings settings = ReadNotifySettings();
    if (!settings.on)
        return false;
    NotificationText text;
    {
        board::RecordLock record(m_hOption);
        if (!record || record->JobType != JOB_MESSAGE)
            return false;
        text = TextOf(*record);
    }
    // The server's answers come from within the event loop; what they ask for is posted, so
    // the board never ends inside the notifier's own call.
    common::DesktopNotifier::Handlers handlers;
    handlers.action = [this](const std::string& action) { OnNotifyAction(action); };
    handlers.closed = [this](uint32_t reason) { OnNotifyClosed(reason); };
    m_pNotifier = std::make_unique<common::DesktopNotifier>(std::move(handlers));
    if (!m_pNotifier->Show(text.summary, text.body)) {
        m_pNotifier.reset();
        return false; // the board as before
    }
    return settings.only;
}

void CBordFrame::EndNotification() {
    if (!m_pNotifier)
        return;
    m_pNotifier->Close();
    m_pNotifier.reset();
}

void CBordFrame::OnNotifyAction(const std::string& action) {
    if (action == common::kNotifyActionClose)
        ::PostMessage(m_hWnd, WM_COMMAND, ID_BORD_EXIT, 0);
    else if (action == common::kNotifyActionLater)
        ::PostMessage(m_hWnd, WM_COMMAND, ID_BORD_LATER, 0);
}

// A notification the server took away leaves the board up; but with no window to close,
// the user's dismissal is the only way to end the board, so it does.
void CBordFrame::OnNotifyClosed(uint32_t reason) {
    if (m_bNotifyOnly && reason == common::kNotifyDismissedByUser)
        ::PostMessage(m_hWnd, WM_COMMAND, ID_BORD_EXIT, 0);
}
