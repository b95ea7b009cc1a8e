// JOBITEM: one row of the job book, copied whole between the list box, the arrays and handlers.
#pragma once

#include "win16/kernel.h"

#include <cstdint>

enum JobItemListKind : int16_t { ITEM_SAVED = 0, ITEM_RUNNING = 1 };

// A pending mark, set in the book and acted on by "完了".
enum JobItemMark : int16_t { MARK_NONE = 0, MARK_DELETE = 1, MARK_STOP = 2, MARK_RUN = 3 };

// Where a running item's job is now; saved items have RUNSTATE_NONE.
enum JobItemRunState : int16_t { RUNSTATE_NONE = 0, RUNSTATE_SHOWN = 1, RUNSTATE_WAITING = 2 };

inline constexpr int kJobItemTextSize = 256;

struct JOBITEM {
    int16_t LineFlag;   // always 0
    int16_t ListKind;   // JobItemListKind: chooses the row layout
    int16_t JobType;    // from the record: 0 message, 1 program
    int16_t Mark;       // JobItemMark
    char Text[kJobItemTextSize]; // message text or program path, CP932
    HGLOBAL JobHandle;  // the record block the row stands for
    int16_t Timer;      // start by timer, 0 or 1 (saved view)
    int16_t Auto;       // automatic start, 0 or 1
    int16_t ScrollType; // 0-8
    int16_t RunState;   // JobItemRunState
    int16_t Snoozed;    // 1: a waiting job put off from its board
    int16_t DueMinute;  // then the time it shows again, in minutes of its day
};

// Item blocks are the process's own: movable and zero-filled.
inline constexpr UINT kJobItemGmem = GHND;
