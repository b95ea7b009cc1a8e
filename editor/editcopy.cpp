// The option editor run on a copy of a job, and the edit taken or written back.
#include "editcopy.h"

#include "optioneditor.h"
#include "recordblock.h"

#include "win16/kernel.h"

namespace editor {

EditedCopy EditOnCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                      const std::function<bool()>& isThere) {
    const HGLOBAL copy = korva2::DuplicateRecord(job);
    if (!copy)
        return {CopyEdit::NoCopy, 0};
    const HGLOBAL edited = _SHOWOPTIONDIALOG(owner, copy, ctl3d);
    if (!edited)
        return {CopyEdit::Cancelled, 0};
    // An empty isThere counts as the job still being there. On a no, the copy is freed here, since
    // the caller gets block 0 and has nothing left to free.
    if (isThere && !isThere()) {
        GlobalFree(edited);
        return {CopyEdit::Gone, 0};
    }
    return {CopyEdit::Edited, edited};
}

CopyEdit EditAndWriteBack(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                          const std::function<bool()>& isThere) {
    const EditedCopy edit = EditOnCopy(owner, job, ctl3d, isThere);
    if (edit.outcome != CopyEdit::Edited)
        return edit.outcome;
    // A write that fails is reported as Gone too, so that outcome does not prove isThere said no.
    const bool written = korva2::CopyRecord(edit.block, job);
    GlobalFree(edit.block);
    return written ? CopyEdit::Edited : CopyEdit::Gone;
}

} // namespace editor

// The C linkage comes from the declaration in editcopy.h; without it the name would be mangled and
// a lookup by kEditOnCopySymbol would fail.
editor::EditedCopy KorvanEditOnCopy(HWND owner, HGLOBAL job, HINSTANCE ctl3d,
                                    const std::function<bool()>& isThere) {
    return editor::EditOnCopy(owner, job, ctl3d, isThere);
}
