// The board's job record, locked for the span of one operation.
#pragma once

#include "store/recordlock.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace board {

using korva2::RecordLock;

} // namespace board
