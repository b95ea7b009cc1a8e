// Tests of win16/user/dlg_template.cpp: the template files of every dialog and their parsing.
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads from the source tree, not from where a module finds its templates at run time. A file that
// can't be opened gives an empty string rather than an error here.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(SOURCE_DIR) + "/resources/dialogs/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the first control with this id, or nullptr. The pointer goes into t.items, so the
// template must outlive it.
const win16::DialogItemTemplate* Item(const win16::DialogTemplate& t, WORD id) {
    for (const auto& item : t.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// One expected row per template file. The caption is kept in UTF-8 for reading and converted
// before it is compared; x, y, w and h are in the template's own units, with no scaling to pixels.
struct TemplateCase {
    const char* file;
    const char* caption; // UTF-8
    int16_t cx, cy;
    size_t controls;
    WORD id; // one control to look at
    const char* className;
    DWORD kind; // the low style bits of that control
    int16_t x, y, w, h;
};

// What the programs rely on: captions, sizes and one control of every template.
const TemplateCase kTemplates[] = {
    {"kormain/100.dlg", "Korvanのバージョン情報", 227, 133, 8, 141, "STATIC", SS_LEFT, 150, 12, 27,
     8},
    {"korbord/100.dlg", "Korvanのバージョン情報", 227, 133, 8, 140, "BUTTON", BS_PUSHBUTTON, 150,
     75, 70, 15},
    {"kormain/101.dlg", "", 181, 55, 3, 141, "STATIC", SS_LEFT, 125, 24, 40, 8},
    {"kormain/107.dlg", "Korvan 環境設定", 205, 148, 10, 149, "BUTTON", BS_AUTOCHECKBOX, 14, 84,
     135, 8},
    {"kormain/108.dlg", "仕事情報", 215, 180, 19, 156, "EDIT", ES_AUTOHSCROLL | ES_READONLY, 55, 20,
     155, 12},
    {"kormain/110.dlg", "Korvan 仕事帳", 336, 125, 10, 123, "LISTBOX",
     LBS_NOTIFY | LBS_OWNERDRAWFIXED, 5, 35, 285, 85},
    {"korva2/105.dlg", "Korvan 条件設定", 309, 217, 6, 1004, "LISTBOX",
     LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 6, 7, 37, 203},
    {"korva2/102.dlg", "MSG表示", 309, 217, 25, 177, "COMBOBOX",
     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 90, 150, 45, 60},
    {"korva2/136.dlg", "PROC起動", 309, 217, 4, 113, "EDIT", ES_AUTOHSCROLL, 101, 40, 199, 12},
    {"korva2/135.dlg", "ﾀｲﾏｰ設定", 309, 217, 24, 182, "LISTBOX",
     LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 125, 50, 135, 55},
    {"korva2/101.dlg", "補足情報", 309, 217, 3, 150, "EDIT",
     ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 65, 50, 230, 30},
    {"korva2/103.dlg", "タイプのデフォルト定義", 219, 70, 9, 1000, "BUTTON", BS_DEFPUSHBUTTON, 175,
     5, 40, 15},
};

TEST(DialogTemplate, EveryTemplateFileReadsAsTheProgramsExpect) {
    for (const TemplateCase& c : kTemplates) {
        // Adds the file name to every failure in this round of the loop, since the checks below
        // don't name it themselves.
        SCOPED_TRACE(c.file);
        std::string error;
        const auto t = win16::ParseDialogTemplate(ReadSource(c.file), &error);
        // A failed ASSERT leaves the whole test, so templates after the first unreadable one are
        // not looked at.
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->caption, win16::Utf8ToCp932(c.caption));
        EXPECT_EQ(t->cx, c.cx);
        EXPECT_EQ(t->cy, c.cy);
        EXPECT_EQ(t->items.size(), c.controls);
        const auto* item = Item(*t, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->className, c.className);
        // Window styles such as WS_CHILD sit in the high word; the mask leaves the bits that
        // belong to the control class. For 156 in 108.dlg that is 0x0080 | 0x0800 = 0x0880.
        EXPECT_EQ(item->style & 0xFFFF, c.kind);
        EXPECT_TRUE(item->style & WS_CHILD);
        EXPECT_EQ((std::vector<int>{item->x, item->y, item->cx, item->cy}),
                  (std::vector<int>{c.x, c.y, c.w, c.h}));
    }
}

TEST(DialogTemplate, StylesFontsAndControlBytesComeThrough) {
    const auto env = win16::ParseDialogTemplate(ReadSource("kormain/107.dlg"), nullptr);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->style, 0x90C800C0u);
    EXPECT_EQ(env->pointSize, 10);
    EXPECT_EQ(env->faceName, win16::Utf8ToCp932("ＭＳ ゴシック"));
    const auto option = win16::ParseDialogTemplate(ReadSource("korva2/105.dlg"), nullptr);
    ASSERT_TRUE(option);
    EXPECT_EQ(option->faceName, win16::Utf8ToCp932("ＭＳ 明朝"));
    EXPECT_EQ(option->pointSize, 9);
    // Every page's first control is the black frame that marks the page area.
    for (const char* page :
         {"korva2/102.dlg", "korva2/136.dlg", "korva2/135.dlg", "korva2/101.dlg"}) {
        const auto t = win16::ParseDialogTemplate(ReadSource(page), nullptr);
        ASSERT_TRUE(t) << page;
        // The navigation test relies on this id: it places a page's controls behind the frame
        // dialog's 1005 and skips the page's own.
        EXPECT_EQ(t->items.front().id, 1005) << page;
        EXPECT_EQ(t->items.front().style & 0xFF, DWORD(SS_BLACKFRAME)) << page;
    }
    // The mnemonic marks are the raw bytes 0x1E and 0x1F around the key letter.
    const auto timer = win16::ParseDialogTemplate(ReadSource("korva2/135.dlg"), nullptr);
    ASSERT_TRUE(timer);
    // The hex escape \x1E ends at M because M is no hex digit. \x1F has to close its literal: a
    // following letter from A to F would be read as part of the number.
    EXPECT_EQ(Item(*timer, 163)->text,
              win16::Utf8ToCp932("月(") + "\x1EM\x1F" + win16::Utf8ToCp932("ﾓ)"));
    // Compared with both bits, because a plain truth test would pass with only one of them set.
    EXPECT_EQ(Item(*timer, 163)->style & (WS_GROUP | WS_TABSTOP), DWORD(WS_GROUP | WS_TABSTOP));
}

TEST(DialogTemplate, MalformedTextIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"DIALOG 0 0 10\n", "line 1"},
        {"DIALOG 0 0 10 10\nCONTROL BUTTON 1 0 0 10 10 BS_NOSUCH \"x\"\n", "line 2"},
        {"DIALOG 0 0 10 10\n# fine\nCAPTION \"open\n", "line 3"},
        {"DIALOG 0 0 10 10\nFONT ten \"face\"\n", "line 2"},
        {"CAPTION \"no size\"\n", "DIALOG"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(win16::ParseDialogTemplate(c.text, &error)) << c.text;
        // Only a part of the message is searched for, so its wording can change as long as the
        // line or the word stays in it.
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

// Horizontal values are x * baseX / 4, vertical ones y * baseY / 8, rounded to the nearest pixel
// with these halves going up: 170 * 7 / 4 = 297.5 gives 298, 19 * 13 / 8 = 30.875 gives 31, and 7
// * 12 / 8 = 10.5 gives 11. Each edge is converted by itself, so the width comes from rounded
// edges: 350 - 298 = 52 for 30 units.
TEST(DialogTemplate, DialogUnitsScaleByQuarterWidthAndEighthHeight) {
    const struct {
        RECT units;
        int baseX, baseY;
        RECT pixels;
    } cases[] = {
        {{0, 0, 4, 8}, 7, 13, {0, 0, 7, 13}},
        {{170, 5, 200, 19}, 7, 13, {298, 8, 350, 31}},
        {{6, 7, 43, 210}, 6, 12, {9, 11, 65, 315}},
        {{-4, -8, 0, 0}, 6, 12, {-6, -12, 0, 0}},
    };
    for (const auto& c : cases) {
        const RECT r = win16::DialogUnitsToPixels(c.units, c.baseX, c.baseY);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom}));
    }
}

TEST(DialogTemplate, AModuleFindsItsTemplatesAtRunTime) {
    const auto t = win16::LoadModuleDialogTemplate("kormain", 110);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->caption, win16::Utf8ToCp932("Korvan 仕事帳"));
    // An unknown id and an unknown module both give an empty result, so callers have to test it
    // before use.
    EXPECT_FALSE(win16::LoadModuleDialogTemplate("kormain", 9999));
    EXPECT_FALSE(win16::LoadModuleDialogTemplate("nosuchmodule", 100));
}

} // namespace
