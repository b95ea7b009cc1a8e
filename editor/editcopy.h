// The option editor run on a copy of a job, so that a cancel or a job gone meanwhile leaves it be.
#pragma once

#include "win16/types.h"

#include <functional>

namespace editor {

enum class CopyEdit {
    NoCopy,    // no copy could be had: the editor did not run
    Cancelled, // the editor has freed the copy
    Gone,      // edited, but the job was no longer there to take it: the edit is dropped
    Edited,
};

struct EditedCopy {
    CopyEdit outcome;
    HGLOBAL block; // the edited copy, the caller's own; 0 unless Edited
};

// Runs the option editor modally on a copy of job. isThere is asked once the editor has
// returned on OK: while it is open the job can end or move, and its block is not ours then.
WINAPI_EXPORT EditedCopy EditOnCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                    const std::function<bool()>& isThere);

// The same, and the edit written back into job's own block; the copy is freed. Edited only
// when it was written.
WINAPI_EXPORT CopyEdit EditAndWriteBack(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                        const std::function<bool()>& isThere);

// EditOnCopy under a name a program finds once it opens the library itself.
using EditOnCopyProc = EditedCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                  const std::function<bool()>& isThere);
inline constexpr char kEditOnCopySymbol[] = "KorvanEditOnCopy";

} // namespace editor

extern "C" WINAPI_EXPORT editor::EditOnCopyProc KorvanEditOnCopy;
