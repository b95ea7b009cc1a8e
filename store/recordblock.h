// Job records in their shareable global-memory blocks: whole-record copies between blocks.
#pragma once

#include "jobrecord.h"

namespace korva2 {

// Copies the whole record of one block into another; false when either holds no record.
WINAPI_EXPORT bool CopyRecord(HGLOBAL from, HGLOBAL to);
// A new shareable record block holding a copy of the record in from; 0 when from holds no
// record or no block can be had.
WINAPI_EXPORT HGLOBAL DuplicateRecord(HGLOBAL from);
// A new shareable record block holding record; 0 when no block can be had.
WINAPI_EXPORT HGLOBAL NewRecordBlock(const JOBRECORD& record);

} // namespace korva2
