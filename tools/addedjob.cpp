// A new job made from the default job, and a saved new job handed to a running scheduler.
#include "addedjob.h"

#include "common/protocol.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korjob {

void HandToScheduler(const JOBRECORD& record, const std::string& file) {
    const HWND main = FindWindow(kMainClassName, nullptr);
    if (!main)
        return;
    char path[PATH_MAX];
    if (!realpath(win16::SystemPath(file).c_str(), path))
        return;
    const size_t size = JOBRECORD_SIZE + std::strlen(path) + 1;
    const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, DWORD(size));
    auto* data = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block)
            GlobalFree(block);
        std::fprintf(stderr, "korjob: the job is saved; the running scheduler takes it at its "
                             "next start\n");
        return;
    }
    std::memcpy(data, &record, JOBRECORD_SIZE);
    std::memcpy(data + JOBRECORD_SIZE, path, std::strlen(path) + 1);
    GlobalUnlock(block);
    SendMessage(main, WM_KOR_ADDEDJOB, block, 0);
    GlobalFree(block);
}

void StartFromDefault(JOBRECORD* record) {
    korva2::FillNewRecord(record);
    const int16_t result = KORFILEREAD(kDefaultJobFileName, record, KORFILE_FIRST);
    if (result == 1) {
        record->RecordNo = JOB_RECORD_NEW;
    } else if (result == -2) {
        char text[256];
        GETFILEERRORSTRING(text);
        std::fprintf(stderr, "korjob: %s; using the built-in job values\n",
                     win16::Cp932ToUtf8(text).c_str());
        korva2::FillNewRecord(record);
    }
}

} // namespace korjob
