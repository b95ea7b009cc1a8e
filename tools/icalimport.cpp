// korjob import-ics: a calendar file's jobs listed, appended in one commit of the job file and
// handed to a running scheduler.
#include "icalimport.h"

#include "addedjob.h"
#include "icalcommand.h"
#include "icalfields.h"
#include "jobextension.h"
#include "jobfile_commit.h"
#include "jobtext.h"
#include "recordtext.h"

#include "common/protocol.h"
#include "win16/codepage.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace korjob {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Jobs already in the job file come back from a backup only once.
void DropKnown(ImportPlan* plan, const std::vector<JOBRECORD>& records) {
    std::map<std::string, int> known;
    for (const JOBRECORD& r : records)
        if (korva2::JobExtension::Read(r).HasIdentity())
            known.emplace(IdentityHex(r), r.RecordNo);
    ImportPlan kept;
    kept.skipped = plan->skipped;
    for (size_t i = 0; i < plan->jobs.size(); ++i) {
        const JOBRECORD& job = plan->jobs[i];
        const auto found = plan->foreign[i] ? known.end() : known.find(IdentityHex(job));
        if (found != known.end()) {
            kept.skipped.push_back(
                {win16::Cp932ToUtf8(korva2::RecordText(job)),
                 "already in the job file as job " + std::to_string(found->second)});
            continue;
        }
        kept.jobs.push_back(job);
        kept.foreign.push_back(plan->foreign[i]);
        if (!plan->foreign[i])
            known.emplace(IdentityHex(job), int(records.size() + kept.jobs.size() - 1));
    }
    *plan = kept;
}

void Report(const ImportPlan& plan, size_t first, bool dryRun) {
    for (size_t i = 0; i < plan.jobs.size(); ++i) {
        JOBRECORD job = plan.jobs[i];
        job.RecordNo = int16_t(first + i);
        std::printf("add\t%s\n", FormatListLine(job).c_str());
    }
    for (const ImportPlan::Skipped& s : plan.skipped)
        std::printf("skip\t%s\t%s\n", s.what.c_str(), s.reason.c_str());
    std::printf(dryRun ? "%zu to add, %zu skipped; nothing written (dry run)\n"
                       : "%zu added, %zu skipped\n",
                plan.jobs.size(), plan.skipped.size());
}

} // namespace

int ImportIcs(const std::vector<std::string>& args) {
    std::string input, file = kJobFileName;
    bool dryRun = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (args[i] == "--file") {
            if (i + 1 == args.size())
                return CommandUsage("--file needs a value");
            if (const auto bad = FirstUnstorable(args[++i]))
                return CommandUsage("the file name holds " + *bad +
                                    ", which code page 932 cannot store");
            file = win16::Utf8ToCp932(args[i]);
        } else if (args[i].rfind("--", 0) == 0 || !input.empty()) {
            return CommandUsage("unexpected argument '" + args[i] + "'");
        } else {
            input = args[i];
        }
    }
    if (input.empty())
        return CommandUsage("import-ics needs a calendar file");
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "korjob: cannot read %s\n", input.c_str());
        return kCommandFailed;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    if (const auto fault = FirstFault(text)) {
        std::fprintf(stderr, "korjob: %s:%d:%d: %s; nothing was added\n", input.c_str(),
                     fault->line, fault->column, fault->message.c_str());
        return kCommandFailed;
    }

    JOBRECORD newJob;
    // Reading the default job makes its file when there is none; a dry run makes nothing.
    if (dryRun && !Exists(win16::SystemPath(kDefaultJobFileName)))
        korva2::FillNewRecord(&newJob);
    else
        StartFromDefault(&newJob);
    korva2::JobExtension::ClearIdentity(&newJob);
    ImportPlan plan = PlanImport(text, newJob, std::time(nullptr));

    const bool exists = Exists(win16::SystemPath(file));
    std::vector<JOBRECORD> records;
    if (dryRun) {
        // Read only: a dry run leaves the folder as it was.
        if (exists && korva2::ReadJobFile(file.c_str(), records) != 1)
            return CommandStoreError();
        DropKnown(&plan, records);
        Report(plan, records.size(), true);
        return kCommandOk;
    }
    {
        // What the file holds and what it gets are one operation: nothing saved meanwhile is
        // lost, and a failed commit leaves the file as it was.
        korva2::JobFileUpdate update(file.c_str());
        if (exists && update.Read(records) != 1)
            return CommandStoreError();
        DropKnown(&plan, records);
        if (records.size() + plan.jobs.size() > 32767) {
            std::fprintf(stderr, "korjob: the job file cannot hold so many jobs\n");
            return kCommandFailed;
        }
        for (size_t i = 0; i < plan.jobs.size(); ++i)
            if (plan.foreign[i] && !korva2::JobExtension::EnsureIdentity(&plan.jobs[i]))
                std::fprintf(stderr, "korjob: the system gave no random bytes; a job has no "
                                     "identity\n");
        std::vector<JOBRECORD*> pointers;
        for (JOBRECORD& r : records)
            pointers.push_back(&r);
        for (JOBRECORD& r : plan.jobs)
            pointers.push_back(&r);
        if (!plan.jobs.empty() && update.Commit(pointers.data(), int16_t(pointers.size())) != 1)
            return CommandStoreError();
    }
    Report(plan, records.size(), false);
    std::fflush(stdout);
    // The scheduler starts the automatic jobs of its file when it starts; the new ones join a
    // running scheduler the same way.
    for (const JOBRECORD& job : plan.jobs)
        if (job.AutoStart == 1)
            HandToScheduler(job, file);
    return kCommandOk;
}

} // namespace korjob
