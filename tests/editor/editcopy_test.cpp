// The editor run on a copy of a job: what the job holds after OK, cancel, or a job gone meanwhile.
#include "editcopy.h"
#include "editor_support.h"

#include <gtest/gtest.h>

using namespace editortest;
using editor::CopyEdit;

namespace {

struct EditorRun {
    bool shown = false;
    bool editingTheJob = false; // the editor's block was the job's own
    int asked = 0;              // how often isThere was asked, all after the editor
};

// Drives the editor as a user: the auto-start box clicked, then OK or cancel.
void DriveEditor(EditorRun& run, HGLOBAL job, bool ok) {
    win16::SetDialogHook([&run, job, ok](HWND frame) {
        if (run.shown)
            return;
        run.shown = true;
        run.editingTheJob = HGLOBAL(GetProp(frame, "OptionGlobal")) == job;
        Click(frame, kAutoStart);
        ok ? Ok(frame) : Cancel(frame);
    });
}

std::function<bool()> There(EditorRun& run, bool there) {
    return [&run, there] {
        EXPECT_TRUE(run.shown) << "asked after the editor";
        ++run.asked;
        return there;
    };
}

TEST(EditCopy, TheJobTakesTheEditOnlyOnOkWhileItIsThere) {
    struct Case {
        const char* name;
        bool ok, there;
        CopyEdit outcome;
        int16_t autoStart; // the job's afterwards
        int asked;
    };
    const Case cases[] = {
        {"ok", true, true, CopyEdit::Edited, 1, 1},
        {"cancel", false, true, CopyEdit::Cancelled, 0, 0},
        {"ok, but the job went meanwhile", true, false, CopyEdit::Gone, 0, 1},
    };
    for (const Case& c : cases) {
        const HGLOBAL job = NewBlock(NewJob());
        EditorRun run;
        DriveEditor(run, job, c.ok);
        EXPECT_EQ(editor::EditAndWriteBack(0, job, 0, There(run, c.there)), c.outcome) << c.name;
        win16::SetDialogHook(nullptr);
        EXPECT_TRUE(run.shown) << c.name;
        EXPECT_FALSE(run.editingTheJob) << c.name;
        EXPECT_EQ(run.asked, c.asked) << c.name;
        EXPECT_EQ(Record(job).AutoStart, c.autoStart) << c.name;
        GlobalFree(job);
    }
}

TEST(EditCopy, TheEditedCopyIsHandedToTheCallerAndTheJobKeptAsItWas) {
    const HGLOBAL job = NewBlock(NewJob());
    EditorRun run;
    DriveEditor(run, job, true);
    const editor::EditedCopy edit = editor::EditOnCopy(0, job, 0, There(run, true));
    win16::SetDialogHook(nullptr);
    ASSERT_EQ(edit.outcome, CopyEdit::Edited);
    ASSERT_NE(edit.block, 0);
    EXPECT_NE(edit.block, job);
    EXPECT_EQ(Record(edit.block).AutoStart, 1);
    EXPECT_EQ(Record(job).AutoStart, 0);
    GlobalFree(edit.block);
    // Without a question the job counts as there.
    DriveEditor(run = EditorRun{}, job, true);
    EXPECT_EQ(editor::EditAndWriteBack(0, job, 0, nullptr), CopyEdit::Edited);
    win16::SetDialogHook(nullptr);
    EXPECT_EQ(Record(job).AutoStart, 1);
    GlobalFree(job);
}

TEST(EditCopy, NoEditorForABlockThatHoldsNoRecord) {
    const HGLOBAL small = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE - 1);
    for (const HGLOBAL job : {HGLOBAL(0), small}) {
        EditorRun run;
        DriveEditor(run, job, true);
        EXPECT_EQ(editor::EditAndWriteBack(0, job, 0, There(run, true)), CopyEdit::NoCopy);
        const editor::EditedCopy edit = editor::EditOnCopy(0, job, 0, There(run, true));
        win16::SetDialogHook(nullptr);
        EXPECT_EQ(edit.outcome, CopyEdit::NoCopy);
        EXPECT_EQ(edit.block, 0);
        EXPECT_FALSE(run.shown);
        EXPECT_EQ(run.asked, 0);
    }
    GlobalFree(small);
}

} // namespace
