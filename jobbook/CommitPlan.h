// CommitPlan: the job file that "完了" writes, the book's jobs merged with the file as it is now.
#pragma once

#include "store/jobrecord.h"

#include <cstdint>
#include <vector>

namespace jobbook {

// One saved item of the book when it commits.
struct BookRecord {
    int16_t loadedIndex;     // the job's place in the file when the book read it
    bool deleted;            // marked for deletion
    const JOBRECORD* record; // the book's version with its switches; null when unreadable
};

// What the book did to a job it read.
enum class Fate : int8_t { Kept, Changed, Deleted };

struct CommitPlan {
    std::vector<JOBRECORD> records;  // the new file, in order
    std::vector<int16_t> newNumbers; // old place -> new place, or JOB_RECORD_NEW when gone
    std::vector<Fate> fates;         // by the place the book read the job from

    int16_t NewNumber(int16_t oldNumber) const {
        return oldNumber >= 0 && size_t(oldNumber) < newNumbers.size() ? newNumbers[oldNumber]
                                                                       : int16_t(JOB_RECORD_NEW);
    }
    Fate FateOf(int16_t oldNumber) const {
        return oldNumber >= 0 && size_t(oldNumber) < fates.size() ? fates[oldNumber] : Fate::Kept;
    }
};

// A record the book did not change takes the file's current version, one it changed takes the
// book's, one it deleted goes; jobs appended after the book read the file follow the book's.
// loaded: the file as the book read it; current: the file as it is now.
CommitPlan PlanCommit(const std::vector<JOBRECORD>& loaded, const std::vector<BookRecord>& book,
                      const std::vector<JOBRECORD>& current);

// Equal in every field but RecordNo.
bool SameJob(const JOBRECORD& a, const JOBRECORD& b);

} // namespace jobbook
