// What the programs say to each other: their private messages, window class names and files.
#pragma once

#include "store/filenames.h"
#include "win16/user.h"

// Every private message between the programs and dialogs, one name per number. All are sent
// synchronously; each line says who sends it to whom, then what wParam and lParam carry.
enum : UINT {
    // Board -> scheduler at the board's end, forwarded by the scheduler to the open job book.
    // wParam: the record; lParam: low word the board's window. Result 1.
    WM_KOR_BOARDEND = WM_USER + 102,
    // Board -> scheduler when an edit replaced its record, forwarded to the open job book.
    // wParam: 0; lParam: low word the old record, high word the new one. Result 1.
    WM_KOR_REPLACED = WM_USER + 103,
    // Board -> scheduler at the board's start. wParam: the board's window; lParam: 0.
    WM_KOR_BOARDSTART = WM_USER + 104,
    // Scheduler -> board: close without an end notice. wParam: 0; lParam: 0.
    WM_KOR_STOPBOARD = WM_USER + 105,
    // Job book -> scheduler: the entry of "Msg Global" at index wParam (0 past the end).
    WM_KOR_MSGAT = WM_USER + 106,
    // Job book -> scheduler: the entry of "Time Global" at index wParam (0 past the end).
    WM_KOR_TIMEAT = WM_USER + 107,
    // Job book -> scheduler: start the waiting job now. wParam: its record; lParam: 0.
    WM_KOR_RUNNOW = WM_USER + 108,
    // Job book -> scheduler: stop a shown or waiting job. wParam: its record; lParam: 0.
    // Result 0 when found, 1 when not.
    WM_KOR_STOPJOB = WM_USER + 109,
    // Board -> scheduler: an edit gave the job start times, it goes to the waiting list as a
    // copy. wParam: the record, which stays with the board; lParam: 0.
    WM_KOR_HANDOVER = WM_USER + 110,
    // Job book -> scheduler, forwarded by the scheduler to the job's board: the record of a
    // shown job was edited in place. wParam: the record; lParam: 0. Result 0 when shown.
    WM_KOR_EDITED = WM_USER + 112,
    // korjob -> scheduler: a job was added to a job file. wParam: a shareable block of the
    // sender, which keeps and frees it: the record as saved, then the absolute path of the
    // job file, NUL-terminated; lParam: 0. Result 1 when taken as a new job (its own job
    // file), 0 when not.
    WM_KOR_ADDEDJOB = WM_USER + 120,
    // The korvan launcher -> scheduler, posted when Korvan is started again: show the running
    // bar, or its icon, in front of the other windows. wParam, lParam: 0. Result 1.
    WM_KOR_SHOWBAR = WM_USER + 121,
    // Board -> scheduler: show the job once more after some minutes, as a one-off copy that
    // is not saved. wParam: the record, which stays with the board; lParam: the minutes (1 to
    // 65535). Sent before the board ends. Result 1 when the job was put off, 0 when not.
    WM_KOR_SNOOZE = WM_USER + 130,
    // Job book -> scheduler: when a snoozed waiting job shows again. wParam: its record;
    // lParam: 0. Result the due minute as minutes since 1970-01-01 00:00 UTC, 0 when the job
    // is not snoozed.
    WM_KOR_SNOOZEDUE = WM_USER + 131,
    // Scheduler -> every board on the desktop, at the scheduler's start before its automatic
    // start: whether the board, left by a scheduler that ended without stopping it, shows a
    // job of this data folder. wParam: a shareable block of the sender, which keeps and frees
    // it, naming the folder (common/DataFolder.h); lParam: 0. Result the board's record when
    // it shows one of that folder, which the scheduler then lists as if just started, 0 when
    // not.
    WM_KOR_ADOPTBOARD = WM_USER + 140,
    // Board -> itself at its start: show the job. wParam: the record handle; lParam: 0.
    WM_KOR_SHOWJOB = WM_USER + 200,
};

// Window class names: boards and korjob find the scheduler by its class.
inline constexpr char kMainClassName[] = "Korva2MainClass";
inline constexpr char kBordClassName[] = "Korva2BordClass";

// The help file of both programs; the data files come from the store (store/filenames.h).
inline constexpr char kHelpFileName[] = "KORVA2.HLP";
