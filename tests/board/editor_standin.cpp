// A stand-in for the option editor, preloaded into a board, that edits as the file "edit.txt" in
// the current directory says: "cancel", "same", "timer" (a daily start twelve hours from now) or
// "program". It appends the handle it returns to "edited.log", and the save flag and record
// number of the record it was given to "given.log".
#include "store/jobrecord.h"
#include "win16/kernel.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

extern "C" __attribute__((visibility("default"))) HGLOBAL _SHOWOPTIONDIALOG(HWND, HGLOBAL record,
                                                                            HINSTANCE) {
    std::string what;
    std::ifstream("edit.txt") >> what;
    if (what == "cancel") {
        GlobalFree(record); // as the editor does on cancel
        return 0;
    }
    auto* job = static_cast<JOBRECORD*>(GlobalLock(record));
    if (!job)
        return 0;
    // What the editor would show: the save flag and the place in the job file.
    std::ofstream("given.log", std::ios::app) << job->SaveFlag << " " << job->RecordNo << "\n";
    if (what == "timer") {
        job->TimerFlag = 1;
        job->StartKind[0] = START_DAILY;
        // Never the current minute: the scheduler must keep the job waiting.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        job->StartHour[0] = int16_t((local.tm_hour + 12) % 24);
        job->StartMinute[0] = int16_t(local.tm_min);
    } else if (what == "program") {
        job->JobType = JOB_PROGRAM;
        std::strcpy(job->ProgramName, "true");
    }
    GlobalUnlock(record);
    std::ofstream("edited.log", std::ios::app) << unsigned(record) << "\n";
    return record;
}
