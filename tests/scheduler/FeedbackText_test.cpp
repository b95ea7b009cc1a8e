// The two mail templates: their lines in order, the end mark, and settings that cannot push it out.
#include "common/FeedbackText.h"
#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using common::FaultReportTemplate;
using common::FeedbackTemplate;

// Converts to UTF-8 before splitting, so the lines compare directly with this source's literals.
// std::getline returns a last line that has no line feed, and adds no empty line when the text
// ends in one; a check on the last element therefore can't tell the two endings apart.
std::vector<std::string> Lines(const std::string& cp932) {
    std::vector<std::string> lines;
    std::istringstream in(win16::Cp932ToUtf8(cp932));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The index of the first line equal to text, -1 when there is none.
int LineOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text)
            return int(i);
    return -1;
}

TEST(FeedbackText, TheCommentsTemplateRunsFromItsAddressToItsEndMark) {
    const std::string text = FeedbackTemplate("korvan-support", "Korvan support team");
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line feeds only";
    const std::vector<std::string> lines = Lines(text);
    // The checks below index up to four lines back from the end, so a short text must stop the
    // test here.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "TO:korvan-support");
    EXPECT_EQ(lines[1], "SUB:Korvan 要望意見");
    EXPECT_EQ(lines.back(), "/E");
    // Looks at the raw bytes, because Lines would give "/E" as the last line with or without a
    // line feed behind it.
    EXPECT_EQ(text.substr(text.size() - 2), "/E") << "no line feed behind the end mark";
    const int environment = LineOf(lines, "3.環境を教えてください。");
    // Must stop on -1: environment + 1 would then be index 0 and compare the address line.
    ASSERT_GE(environment, 0);
    EXPECT_EQ(lines[environment + 1], "  (1)HARD");
    EXPECT_EQ(lines[environment + 2], "  (2)SOFT");
    EXPECT_EQ(lines[lines.size() - 2], std::string(14, ' ') + "Korvan support team");
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 4], "今後とも、「Korvan」をよろしくお願い致します。");
}

TEST(FeedbackText, TheFaultReportEndsRightBehindAnEmptyLine) {
    const std::string text = FaultReportTemplate("korvan-support");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "TO:korvan-support");
    EXPECT_EQ(lines[1], "SUB:Korvan 障害報告");
    EXPECT_GE(LineOf(lines, "3.発生環境"), 0);
    // The first line feed ends the last text line, the second is the empty line. In lines that
    // makes "/E" the last element, "" the one before it and the text the third from the end.
    EXPECT_EQ(text.substr(text.size() - 4), "\n\n/E");
    EXPECT_EQ(lines[lines.size() - 3], "  (3)発生時に動作していたソフト");
    // This line belongs to the comments template, so finding it here would mean the two texts are
    // mixed up.
    EXPECT_EQ(LineOf(lines, "  (2)SOFT"), -1);
}

TEST(FeedbackText, OverlongSettingsAreCutOnACharacterAndTheEndMarkStays) {
    // A hand-edited profile: two-byte characters right across the cut.
    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ";
    const std::string wide = win16::Utf8ToCp932(kana);
    for (const std::string& text : {FeedbackTemplate(wide, wide), FaultReportTemplate(wide)}) {
        EXPECT_LT(text.size(), common::kFeedbackBlockSize);
        EXPECT_EQ(text.substr(text.size() - 2), "/E");
        const std::vector<std::string> lines = Lines(text);
        EXPECT_EQ(lines.front().find("\xEF\xBF\xBD"), std::string::npos) << "no half character";
        // Counted in CP932 again, since the limit is in bytes: 3 for "TO:" and the rest for the
        // cut setting.
        EXPECT_EQ(win16::Utf8ToCp932(lines.front()).size(), 3 + common::kFeedbackSettingBytes - 1);
    }
}

} // namespace
