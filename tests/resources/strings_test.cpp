// The string tables copied to the share directory are well formed and hold the texts shown.
#include <gtest/gtest.h>

#include <iconv.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// Read stops at the first fault, so after an error the map holds only the strings before it.
struct Table {
    std::map<unsigned, std::string> strings;
    std::string error; // first fault found, empty when the file is sound
};

// A backslash followed by n or t gives a newline or a tab; before any other character it is
// dropped and the character kept, so a doubled one gives a single backslash. One at the very end
// has nothing to escape and stays.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Byte length of text in code page 932, or -1 when it has a character that CP932 lacks.
long Cp932Length(const std::string& text) {
    // The result is -1 as well when the converter itself cannot be opened.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1)
        return -1;
    std::string in = text;
    // A CP932 character takes at most two bytes and a UTF-8 one at least one, so twice the input
    // always has room.
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    const size_t done = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    // What was written is the buffer less the room left: "Korvan" has a buffer of 16 bytes, 10
    // stay free, and the length is 6.
    return done == (size_t)-1 ? -1 : long(out.size() - room);
}

Table Read(const std::string& module) {
    Table table;
    std::ifstream file(std::string(KORVAN_STRINGS_DIR) + "/" + module + ".txt");
    if (!file) {
        table.error = "missing";
        return table;
    }
    std::string line;
    // The count goes up for blank and comment lines too, so the number in an error is the line's
    // real place in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const size_t tab = line.find('\t');
        // The first character that is not a digit must be the tab itself. In "12a", tab, "x" it is
        // at 2 and the tab at 3, so the line is refused; a tab at 0 means there is no id.
        if (tab == 0 || tab == std::string::npos || line.find_first_not_of("0123456789") != tab) {
            table.error = where + "not ID<TAB>text";
            return table;
        }
        const unsigned long id = std::stoul(line.substr(0, tab));
        const std::string text = Unescape(line.substr(tab + 1));
        // Ids must fit in 16 bits, and a repeated one is a fault, not a replacement.
        if (id > 65535 || table.strings.count(id)) {
            table.error = where + "bad or repeated id";
            return table;
        }
        // Checked after unescaping, so an escape counts as the one byte it becomes.
        if (Cp932Length(text) < 0) {
            table.error = where + "text not in CP932";
            return table;
        }
        table.strings[id] = text;
    }
    return table;
}

} // namespace

TEST(Strings, TablesAreSoundAndHoldTheirTexts) {
    struct Case {
        const char* module;
        unsigned id;
        const char* text;
    };
    const Case cases[] = {
        {"kormain", 57344, "Korvan"},
        {"kormain", 3, "2.05"},
        {"korbord", 57344, "Korvan"},
        {"korbord", 3, "2.05"},
        {"korva2", 2, "実行ﾌｧｲﾙ(*.EXE)|*.EXE|実行ﾌｧｲﾙ(*.COM)|*.COM|実行ﾌｧｲﾙ(*.PIF)|*.PIF||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.id));
        const Table table = Read(c.module);
        // Comparing the error text, not just testing for one, puts the faulty line into the
        // failure message.
        ASSERT_EQ(table.error, "");
        // Must come before the lookup, because at throws when the id is absent.
        ASSERT_EQ(table.strings.count(c.id), 1u);
        EXPECT_EQ(table.strings.at(c.id), c.text);
    }
}

// The version text is read into 10 bytes, terminator included.
TEST(Strings, VersionFitsItsBuffer) {
    for (const char* module : {"kormain", "korbord"}) {
        const Table table = Read(module);
        ASSERT_EQ(table.strings.count(3), 1u) << module;
        // Nine bytes and the terminator fill the ten. The -1 for text outside CP932 would pass
        // this comparison, but Read never stores such a string.
        EXPECT_LE(Cp932Length(table.strings.at(3)), 9) << module;
    }
}

TEST(Strings, UnescapeTurnsEscapesIntoBytes) {
    EXPECT_EQ(Unescape(R"(a\nb\tc\\d)"), "a\nb\tc\\d");
    EXPECT_EQ(Unescape(R"(end\)"), "end\\");
}
