// Tests of jobbook/CJobInfoDlg.cpp: the fields shown for a record, and edits through the editor.
#include "jobbook/CJobInfoDlg.h"
#include "jobbook_support.h"
#include "test_editor.h"

namespace {

using namespace booktest;

class CScriptedInfo : public CJobInfoDlg {
  public:
    std::function<void(CScriptedInfo&)> script;
    // The buffer starts as zeros, so a field the dialog left unwritten reads as an empty string.
    std::string Field(int id) {
        char text[300] = {};
        GetDlgItemText(id, text, sizeof text);
        return text;
    }
    // Sends what a click on the button would send: the control id in wParam, its window in the low
    // word of lParam and BN_CLICKED in the high word.
    void Edit() { SendMessage(WM_COMMAND, 168, MAKELPARAM(GetDlgItem(168)->m_hWnd, BN_CLICKED)); }

  protected:
    BOOL OnInitDialog() override {
        CJobInfoDlg::OnInitDialog();
        if (script)
            script(*this);
        EndDialog(IDOK);
        return TRUE;
    }
};

struct Shown {
    std::string type, text, autoStart, timer, speed, size, scroll, note;
};

// The values fill Shown by position. As all its fields are strings, a changed order would still
// compile and compare the wrong fields.
Shown Show(CScriptedInfo& d) {
    return {d.Field(159), d.Field(156), d.Field(160), d.Field(161),
            d.Field(164), d.Field(162), d.Field(163), d.Field(180)};
}

// Each record gets its own block and dialog, so no text of an earlier case can remain in a field.
Shown RunOn(const JOBRECORD& record) {
    EnsureApp();
    const HGLOBAL h = NewBlock(record);
    CScriptedInfo dlg;
    Shown shown;
    dlg.SetJob(h);
    dlg.script = [&](CScriptedInfo& d) { shown = Show(d); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    GlobalFree(h);
    return shown;
}

TEST(CJobInfoDlg, ShowsTheRecordFieldByField) {
    JOBRECORD message = MessageJob("メッセージ", SCROLL_ZOOM);
    message.Speed = 50;
    message.Fineness = FINENESS_NORMAL;
    message.AutoStart = 1;
    message.TimerFlag = 0;
    std::strcpy(message.Note, SJ("補足"));
    JOBRECORD program = ProgramJob("/usr/bin/xterm -e top");
    program.AutoStart = 0;
    program.TimerFlag = 1;
    // The flags, the fineness and the scroll type lie outside their known values and show nothing.
    // The speed is not checked against a range and appears as -5ms.
    JOBRECORD odd = MessageJob("odd", 12);
    odd.AutoStart = 3;
    odd.TimerFlag = -1;
    odd.Fineness = 7;
    odd.Speed = -5;
    // With an unknown job type neither the type nor the text is shown, while the two flags still
    // are.
    JOBRECORD unknown = MessageJob("unknown");
    unknown.JobType = 2;

    const struct {
        JOBRECORD record;
        Shown expected;
    } cases[] = {
        {message,
         {SJ("メッセージ表示"), SJ("メッセージ"), SJ("あり"), SJ("なし"), "50ms", SJ("普通"),
          SJ("中心からズーム"), SJ("補足")}},
        {program,
         {SJ("プログラム起動"), "/usr/bin/xterm -e top", SJ("なし"), SJ("あり"), "", "", "", ""}},
        // Values out of range leave their fields unwritten.
        {odd, {SJ("メッセージ表示"), "odd", "", "", "-5ms", "", "", ""}},
        {unknown, {"", "", SJ("なし"), SJ("なし"), "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const Shown s = RunOn(c.record);
        const Shown& e = c.expected;
        EXPECT_EQ(s.type, e.type);
        EXPECT_EQ(s.text, e.text);
        EXPECT_EQ(s.autoStart, e.autoStart);
        EXPECT_EQ(s.timer, e.timer);
        EXPECT_EQ(s.speed, e.speed);
        EXPECT_EQ(s.size, e.size);
        EXPECT_EQ(s.scroll, e.scroll);
        EXPECT_EQ(s.note, e.note);
    }
}

// The flag is noted after a cancelled, a confirmed and again a cancelled edit, giving 0, 1, 1: a
// later cancel must not hide that the record was changed before.
TEST(CJobInfoDlg, AConfirmedEditChangesTheRecordAndStaysModifiedThroughACancel) {
    EnsureApp();
    const HGLOBAL h = NewBlock(MessageJob("before"));
    CScriptedInfo dlg;
    dlg.SetJob(h);
    std::vector<int16_t> modified;
    dlg.script = [&](CScriptedInfo& d) {
        g_editor = nullptr; // cancelled
        d.Edit();
        modified.push_back(d.IsModified());
        g_editor = [](JOBRECORD& r) {
            std::strcpy(r.MessageText, "after");
            r.Speed = 120;
            return true;
        };
        d.Edit();
        modified.push_back(d.IsModified());
        EXPECT_EQ(d.Field(156), "after");
        EXPECT_EQ(d.Field(164), "120ms");
        g_editor = nullptr;
        d.Edit();
        modified.push_back(d.IsModified());
    };
    dlg.DoModal();
    EXPECT_EQ(modified, (std::vector<int16_t>{0, 1, 1}));
    EXPECT_STREQ(RecordOf(h).MessageText, "after");
    GlobalFree(h);
}

TEST(CJobInfoDlg, AnEditIsDroppedWhenTheJobIsGoneBeforeTheEditorReturns) {
    EnsureApp();
    const HGLOBAL h = NewBlock(MessageJob("before"));
    bool live = true;
    CScriptedInfo dlg;
    dlg.SetJob(h);
    // The dialog asks this check whether the job still exists. The editor below turns live to
    // false before it confirms, so the edit reaches neither the fields, the flag nor the block.
    dlg.SetLiveCheck([&](HGLOBAL job) { return job == h && live; });
    dlg.script = [&](CScriptedInfo& d) {
        g_editor = [&](JOBRECORD& r) {
            std::strcpy(r.MessageText, "after");
            live = false; // the board closed meanwhile
            return true;
        };
        d.Edit();
        EXPECT_EQ(d.Field(156), "before");
    };
    dlg.DoModal();
    EXPECT_EQ(dlg.IsModified(), 0);
    EXPECT_STREQ(RecordOf(h).MessageText, "before");
    GlobalFree(h);
}

} // namespace
