// Tests of editor/notepage.cpp: the note page keeps what the user typed, up to the record's size.
#include "editor_support.h"

using namespace editortest;

namespace {

constexpr int16_t kNote = 150;

std::string Repeat(const char* cp932, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += cp932;
    return s;
}

// Typing stops at the 200 bytes the record holds, never inside a two-byte character.
TEST(NotePage, TheBoxTakesWhatTheRecordHolds) {
    const struct {
        std::string typed, stored;
    } cases[] = {
        {std::string(250, 'n'), std::string(200, 'n')},
        {Repeat(SJ("あ"), 125), Repeat(SJ("あ"), 100)},
        {"a" + Repeat(SJ("あ"), 110), "a" + Repeat(SJ("あ"), 99)},
        {std::string(SJ("一行目")) + "\r\n" + SJ("二行目"),
         std::string(SJ("一行目")) + "\r\n" + SJ("二行目")},
    };
    for (const auto& c : cases) {
        const HGLOBAL h = NewBlock(NewJob());
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, 3);
            SendDlgItemMessage(frame, kNote, EM_REPLACESEL, 0, LPARAM(c.typed.c_str()));
            Ok(frame);
        });
        EXPECT_EQ(std::string(Record(h).Note), c.stored) << c.typed.size();
        GlobalFree(h);
    }
}

// A record from a broken file or a peer may fill the field without its NUL.
TEST(NotePage, ANoteWithoutItsEndShowsWhatTheFieldHolds) {
    JOBRECORD job = NewJob();
    std::memset(job.Note, 'n', sizeof job.Note);
    std::memset(job.Reserved1, 'x', sizeof job.Reserved1);
    const HGLOBAL h = NewBlock(job);
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, 3);
        EXPECT_EQ(Text(frame, kNote), std::string(200, 'n'));
        Cancel(frame);
    });
}

TEST(NotePage, TheNoteShowsAndSurvivesAPageChangeOnAProgramJob) {
    JOBRECORD job = NewJob();
    job.JobType = JOB_PROGRAM;
    std::strcpy(job.ProgramName, "xclock");
    std::strcpy(job.Note, SJ("毎朝の確認"));
    const HGLOBAL h = NewBlock(job);
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, 3);
        EXPECT_EQ(Text(frame, kNote), SJ("毎朝の確認"));
        SetDlgItemText(frame, kNote, SJ("夕方の確認"));
        ShowPage(frame, 2);
        ShowPage(frame, 3);
        EXPECT_EQ(Text(frame, kNote), SJ("夕方の確認"));
        Ok(frame);
    });
    const JOBRECORD r = Record(h);
    EXPECT_STREQ(r.Note, SJ("夕方の確認"));
    EXPECT_EQ(r.JobType, JOB_PROGRAM) << "the note page leaves the job type alone";
    GlobalFree(h);
}

} // namespace
