// CommitPlan: merging the book's jobs with what other programs saved while the book was open.
#include "jobbook/CommitPlan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace jobbook {

bool SameJob(const JOBRECORD& a, const JOBRECORD& b) {
    constexpr size_t kFrom = offsetof(JOBRECORD, RecordNo) + sizeof a.RecordNo;
    return std::memcmp(reinterpret_cast<const char*>(&a) + kFrom,
                       reinterpret_cast<const char*>(&b) + kFrom, sizeof a - kFrom) == 0;
}

CommitPlan PlanCommit(const std::vector<JOBRECORD>& loaded, const std::vector<BookRecord>& book,
                      const std::vector<JOBRECORD>& current) {
    CommitPlan plan;
    plan.newNumbers.assign(std::max(loaded.size(), current.size()), JOB_RECORD_NEW);
    plan.fates.assign(loaded.size(), Fate::Kept);
    std::vector<bool> placed(loaded.size(), false);
    // A job the book left alone keeps what others saved; a file that shrank keeps the book's.
    auto unchanged = [&](size_t index, const JOBRECORD& fallback) -> const JOBRECORD& {
        return index < current.size() ? current[index] : fallback;
    };
    auto place = [&](size_t index, const JOBRECORD& record) {
        plan.newNumbers[index] = int16_t(plan.records.size());
        plan.records.push_back(record);
    };
    for (const BookRecord& entry : book) {
        const size_t index = size_t(entry.loadedIndex);
        if (entry.loadedIndex < 0 || index >= loaded.size() || placed[index])
            continue;
        placed[index] = true;
        if (entry.deleted) {
            plan.fates[index] = Fate::Deleted;
        } else if (!entry.record || SameJob(*entry.record, loaded[index])) {
            place(index, unchanged(index, loaded[index]));
        } else {
            plan.fates[index] = Fate::Changed;
            place(index, *entry.record);
        }
    }
    // Jobs the book read but could not list (no memory) are not the book's to drop.
    for (size_t index = 0; index < loaded.size(); ++index)
        if (!placed[index])
            place(index, unchanged(index, loaded[index]));
    for (size_t index = loaded.size(); index < current.size(); ++index)
        place(index, current[index]);
    return plan;
}

} // namespace jobbook
