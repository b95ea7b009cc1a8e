// A new job made from the default job, and a saved new job handed to a running scheduler.
#include "addedjob.h"

#include "common/protocol.h"
#include "win16/codepage.h"
#include "win16/ipc.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korjob {

namespace {

// Fills a new job record from the default job and passes a saved one to a scheduler that is
// already running. The record travels with the job file's full path in one global memory block,
// sent as a window message with a time limit. Without a scheduler window nothing is sent; if the
// block cannot be made or no answer comes in time, the user is told that the job waits for the
// next start.
constexpr std::chrono::milliseconds kHandOverLimit = std::chrono::seconds(2);

void SayTakenAtNextStart() {
    std::fprintf(stderr, "korjob: the job is saved; the running scheduler takes it at its "
                         "next start\n");
}

} // namespace

void HandToScheduler(const JOBRECORD& record, const std::string& file) {
    const HWND main = FindWindow(kMainClassName, nullptr);
    if (!main)
        return;
    char path[PATH_MAX];
    // Resolves the name to an absolute path, since the scheduler may run in another folder. A file
    // that cannot be resolved ends the hand-over without a message.
    if (!realpath(win16::SystemPath(file).c_str(), path))
        return;
    // The block holds the fixed-size record, then the path with its NUL, so the receiver finds the
    // path at offset JOBRECORD_SIZE.
    const size_t size = JOBRECORD_SIZE + std::strlen(path) + 1;
    const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, DWORD(size));
    auto* data = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block)
            GlobalFree(block);
        SayTakenAtNextStart();
        return;
    }
    std::memcpy(data, &record, JOBRECORD_SIZE);
    std::memcpy(data + JOBRECORD_SIZE, path, std::strlen(path) + 1);
    GlobalUnlock(block);
    // A scheduler showing a message box answers when the user closes it: not worth waiting for.
    win16::SetAnswerLimit(kHandOverLimit);
    // An answer of 0 alone does not mean a timeout, so the notice also needs GaveUpOn to confirm
    // that the wait was given up.
    if (SendMessage(main, WM_KOR_ADDEDJOB, block, 0) == 0 && win16::GaveUpOn(main))
        SayTakenAtNextStart();
    GlobalFree(block);
}

void StartFromDefault(JOBRECORD* record) {
    korva2::FillNewRecord(record);
    const int16_t result = KORFILEREAD(kDefaultJobFileName, record, KORFILE_FIRST);
    if (result == 1) {
        // The record just read carries the default job's number; it is marked as new so that it
        // does not pass for that stored job.
        record->RecordNo = JOB_RECORD_NEW;
    } else if (result == -2) {
        char text[256];
        GETFILEERRORSTRING(text);
        std::fprintf(stderr, "korjob: %s; using the built-in job values\n",
                     win16::Cp932ToUtf8(text).c_str());
        // Filled again so that nothing a failed read may have left in the record is kept.
        korva2::FillNewRecord(record);
    }
}

} // namespace korjob
