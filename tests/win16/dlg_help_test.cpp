// Tests of win16/user/dlg_help.cpp and resources/KORVA2.HLP: the help viewer at the index, at
// a command's topic, and with a file that is not there.
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QApplication>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <fstream>

namespace {

QTextBrowser* Viewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* browser = top->findChild<QTextBrowser*>("korvanHelpViewer");
            browser && top->isVisible())
            return browser;
    return nullptr;
}

QString Shown() {
    QTextBrowser* viewer = Viewer();
    return viewer ? viewer->toPlainText() : QString();
}

TEST(HelpViewer, OpensTheHelpFileAtItsIndexWithEveryCommand) {
    ASSERT_TRUE(WinHelp(0, "KORVA2.HLP", HELP_INDEX, 0));
    const QString index = Shown();
    EXPECT_TRUE(index.startsWith(QString::fromUtf8("索引"))) << index.toStdString();
    for (const char* title : {"仕事を請け負う (JOB)", "仕事を管理する (LIST)", "動作環境設定 (ENV)",
                              "ヘルプ (HELP)", "終了 (EXIT)", "ランチャ (IN / Go)",
                              "起動オプション", "ﾀｲﾏｰ設定のページ", "バージョン情報"})
        EXPECT_TRUE(index.contains(QString::fromUtf8(title))) << title;
    // Links lead from the index to the topics.
    EXPECT_TRUE(Viewer()->toHtml().contains("href=\"#job\""));
}

TEST(HelpViewer, ACommandsNumberShowsItsTopic) {
    const struct {
        DWORD context;
        const char* words;
    } cases[] = {
        {106, "新しい仕事を作ります"},
        {180, "仕事帳を開きます"},
        {182, "ﾗﾝﾁｬを使用しない"},
        {183, "Korvan を終了します"},
        {108, "コマンドライン"},
        {57664, "クリップボード"},
        {9999, "索引"}, // no such topic: the index
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WinHelp(0, "KORVA2.HLP", HELP_CONTEXT, c.context));
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(c.words))) << c.context;
    }
}

TEST(HelpViewer, AMissingOrForeignFileIsSaidInTheViewer) {
    ASSERT_TRUE(WinHelp(0, SJ("ない.HLP"), HELP_INDEX, 0));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8("ヘルプファイル「ない.HLP」が見つかりません")))
        << Shown().toStdString();
    std::ofstream("OTHER.HLP") << "not a help file\n";
    ASSERT_TRUE(WinHelp(0, "OTHER.HLP", HELP_INDEX, 0));
    EXPECT_TRUE(Shown().contains(QString::fromUtf8("ヘルプファイルとして読めません")));
    // The help file in the current folder comes before the shared one, names ignore case.
    std::ofstream("korva2.hlp") << "KORVAN-HELP 1\nTOPIC index Local\nlocal text\n";
    ASSERT_TRUE(WinHelp(0, "KORVA2.HLP", HELP_INDEX, 0));
    EXPECT_TRUE(Shown().contains("local text"));
    WinHelp(0, "KORVA2.HLP", HELP_QUIT, 0);
    QApplication::processEvents();
    EXPECT_EQ(Viewer(), nullptr);
}

} // namespace
