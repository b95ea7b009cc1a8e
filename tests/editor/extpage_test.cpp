// Tests of editor/extpage.cpp: the job's own settings stored into and read from its extension.
#include "editor_support.h"

#include "jobextension.h"

using korva2::JobExtension;
using namespace editortest;

namespace {

constexpr int kExtensionPage = 4;
constexpr int16_t kLateRule = 190, kOnce = 191, kHolidayRule = 192;

int LateChoice(HWND frame) {
    return int(SendDlgItemMessage(frame, kLateRule, CB_GETCURSEL, 0, 0));
}

std::string LateText(HWND frame, int index) {
    char text[64] = "";
    SendDlgItemMessage(frame, kLateRule, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
}

TEST(ExtensionPage, OffersTheThreeLateRulesInTheirOrder) {
    RunEditor(0, [](HWND frame) {
        ShowPage(frame, kExtensionPage);
        EXPECT_EQ(ShownPage(frame), kExtensionPage);
        ASSERT_EQ(SendDlgItemMessage(frame, kLateRule, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(LateText(frame, korva2::LATE_PROFILE), SJ("設定に従う"));
        EXPECT_EQ(LateText(frame, korva2::LATE_ALWAYS), SJ("遅れても起動"));
        EXPECT_EQ(LateText(frame, korva2::LATE_NEVER), SJ("遅れたら起動しない"));
        EXPECT_EQ(Text(frame, kOnce), SJ("一度だけ"));
        EXPECT_EQ(LateChoice(frame), 0) << "a new job follows the profile";
        EXPECT_EQ(IsDlgButtonChecked(frame, kOnce), 0u);
        Cancel(frame);
    });
}

// What the user chooses lands in the record's extension and shows again on the next run;
// the identity the job had stays.
TEST(ExtensionPage, StoresItsFieldsAndReadsThemBack) {
    const struct {
        int late;
        bool once;
    } cases[] = {
        {korva2::LATE_ALWAYS, false}, {korva2::LATE_NEVER, true}, {korva2::LATE_PROFILE, true}};
    for (const auto& c : cases) {
        JOBRECORD job = NewJob();
        ASSERT_TRUE(JobExtension::EnsureIdentity(&job));
        const auto identity = JobExtension::Read(job).identity;
        const HGLOBAL h = NewBlock(job);
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, kExtensionPage);
            SendDlgItemMessage(frame, kLateRule, CB_SETCURSEL, WPARAM(c.late), 0);
            if (c.once)
                Click(frame, kOnce);
            ShowPage(frame, 0); // the page stores when another takes its place
            Ok(frame);
        });
        const JOBRECORD r = Record(h);
        ASSERT_TRUE(JobExtension::Has(r)) << c.late;
        const JobExtension e = JobExtension::Read(r);
        EXPECT_EQ(e.lateRule, c.late);
        EXPECT_EQ(e.once, c.once) << c.late;
        EXPECT_EQ(e.identity, identity) << c.late;

        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, kExtensionPage);
            EXPECT_EQ(LateChoice(frame), c.late);
            EXPECT_EQ(IsDlgButtonChecked(frame, kOnce), c.once ? 1u : 0u) << c.late;
            Cancel(frame);
        });
    }
}

// The four holiday rules in the order of their values, each stored and shown again.
TEST(ExtensionPage, TheHolidayRuleIsChosenAndKept) {
    const char* const names[] = {"祝日に関係なく", "祝日は起動しない", "平日のみ", "祝日のみ"};
    for (int rule = 0; rule < 4; ++rule) {
        const HGLOBAL h = NewBlock(NewJob());
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, kExtensionPage);
            ASSERT_EQ(SendDlgItemMessage(frame, kHolidayRule, CB_GETCOUNT, 0, 0), 4);
            char text[64] = "";
            SendDlgItemMessage(frame, kHolidayRule, CB_GETLBTEXT, WPARAM(rule), LPARAM(text));
            EXPECT_EQ(std::string(text), SJ(names[rule]));
            EXPECT_EQ(SendDlgItemMessage(frame, kHolidayRule, CB_GETCURSEL, 0, 0), 0);
            SendDlgItemMessage(frame, kHolidayRule, CB_SETCURSEL, WPARAM(rule), 0);
            Ok(frame);
        });
        const JOBRECORD r = Record(h);
        EXPECT_EQ(JobExtension::Read(r).holidayRule, rule);
        EXPECT_EQ(JobExtension::Has(r), rule != 0) << "the default leaves the record plain";
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, kExtensionPage);
            EXPECT_EQ(SendDlgItemMessage(frame, kHolidayRule, CB_GETCURSEL, 0, 0), rule);
            Cancel(frame);
        });
    }
}

// A setting made on a plain record marks it; set back to its default, the job without an
// identity is a plain record again, as readers of the plain format expect.
TEST(ExtensionPage, ASettingMarksAPlainRecordAndItsDefaultUnmarksIt) {
    const HGLOBAL h = NewBlock(NewJob());
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, kExtensionPage);
        Click(frame, kOnce);
        Ok(frame);
    });
    ASSERT_TRUE(JobExtension::Has(Record(h)));
    EXPECT_TRUE(JobExtension::Read(Record(h)).once);
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, kExtensionPage);
        Click(frame, kOnce);
        Ok(frame);
    });
    const JOBRECORD r = Record(h);
    const JOBRECORD plain = NewJob();
    EXPECT_EQ(std::memcmp(&r, &plain, sizeof r), 0);
    GlobalFree(h);
}

// Through every page and OK, untouched: a record whose reserved field holds bytes of its own
// (no mark), and one with the extension, come back byte for byte.
TEST(ExtensionPage, AnUntouchedRecordPassesThroughEveryPageByteForByte) {
    JOBRECORD foreign = NewJob();
    std::memset(foreign.Reserved4, 0x5A, sizeof foreign.Reserved4);
    JOBRECORD marked = NewJob();
    JobExtension own;
    own.lateRule = korva2::LATE_NEVER;
    own.once = true;
    own.holidayRule = 2;
    own.snoozeMinutes = 15;
    JobExtension::Write(&marked, own);
    ASSERT_TRUE(JobExtension::EnsureIdentity(&marked));
    JOBRECORD unknownRule = marked;
    unknownRule.Reserved4[4] = 7; // a late rule of a later version
    const std::pair<const char*, JOBRECORD> cases[] = {
        {"unmarked", foreign}, {"marked", marked}, {"unknown rule", unknownRule}};
    for (const auto& [what, job] : cases) {
        const HGLOBAL h = NewBlock(job);
        RunEditor(h, [](HWND frame) {
            for (int page : {4, 3, 2, 4, 0})
                ShowPage(frame, page);
            ShowPage(frame, kExtensionPage);
            Ok(frame);
        });
        const JOBRECORD r = Record(h);
        EXPECT_EQ(std::memcmp(&r, &job, sizeof r), 0) << what;
        GlobalFree(h);
    }
}

TEST(ExtensionPage, ALateRuleItDoesNotKnowShowsNoChoiceUntilOneIsMade) {
    JOBRECORD job = NewJob();
    JobExtension own;
    own.lateRule = 7;
    JobExtension::Write(&job, own);
    const HGLOBAL h = NewBlock(job);
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, kExtensionPage);
        EXPECT_EQ(LateChoice(frame), CB_ERR);
        SendDlgItemMessage(frame, kLateRule, CB_SETCURSEL, korva2::LATE_NEVER, 0);
        Ok(frame);
    });
    EXPECT_EQ(JobExtension::Read(Record(h)).lateRule, korva2::LATE_NEVER);
    GlobalFree(h);
}

} // namespace
