// Job records in their shareable global-memory blocks: whole-record copies between blocks.
#include "recordblock.h"

#include "recordlock.h"

#include <cstring>

namespace korva2 {

bool CopyRecord(HGLOBAL from, HGLOBAL to) {
    const RecordLock source(from);
    const RecordLock target(to);
    if (!source || !target)
        return false;
    // The same block on both sides locks to the same bytes.
    std::memmove(&*target, &*source, JOBRECORD_SIZE);
    return true;
}

HGLOBAL DuplicateRecord(HGLOBAL from) {
    const HGLOBAL copy = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    if (copy && !CopyRecord(from, copy)) {
        GlobalFree(copy);
        return 0;
    }
    return copy;
}

HGLOBAL NewRecordBlock(const JOBRECORD& record) {
    return GlobalAllocFilled(JOBRECORD_GMEM, JOBRECORD_SIZE, &record);
}

} // namespace korva2
