// Broken job files (the shapes of the fuzz corpus and a few built ones) against every way in:
// what each entry point returns, the error text it leaves and what it does to the file.
#include "run_program.h"
#include "store_testing.h"

#include "jobfile_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

// The corpus files name this file in their headers.
constexpr const char* kFile = "FUZZ.DAT";
// A call that leaves no text of its own leaves this one.
constexpr const char* kUntouched = "nodir/B.DAT";

// The path is built on SOURCE_DIR, so the corpus is found whatever the current directory is, while
// the job file under test is a bare name in the current directory.
std::vector<uint8_t> Corpus(const std::string& name) {
    return ReadBytes(std::string(SOURCE_DIR) + "/tests/store/fuzz/corpus/jobfile/" + name);
}

// A file of jobs "job 0", "job 1", ... made by the library, cut to size bytes, its header
// promising headerCount records when that is given.
std::vector<uint8_t> Built(int count, size_t size, int headerCount = -1) {
    // Appending adds to a file that exists, so one left by an earlier run has to go first, or the
    // record numbers and the size would be off.
    KORFILEREMOVE(kFile);
    AppendJobs(kFile, count);
    std::vector<uint8_t> bytes = ReadBytes(kFile);
    // Cutting leaves the header as the library wrote it, so it still promises count records. A
    // size above the real one would pad with zeros instead.
    bytes.resize(size);
    if (headerCount >= 0) {
        // The count is a 16-bit little-endian number at offsets 15 and 16. 2 is stored as 02 00,
        // and 0xFFFE as FE FF, which reads back as -2. The parameter is a plain int so that 0xFFFE
        // stays positive and passes the test above; only a negative argument means "leave the
        // header alone". The size must be at least 17 here.
        bytes[15] = uint8_t(headerCount);
        bytes[16] = uint8_t(headerCount >> 8);
    }
    // The caller gets only the bytes; removing the file lets each use start by writing its own
    // copy.
    KORFILEREMOVE(kFile);
    return bytes;
}

// The error text in a word: "broken", "header" or the text itself; "" when the call left none.
std::string Error() {
    // The text is matched whole, file name included, so a message about another file or with any
    // extra wording falls through to the last return and shows up in full in a failed comparison.
    const std::string text = ErrorText();
    const std::string name = kFile;
    if (text == name + " が壊れているか、古いVERSIONのﾌｧｲﾙです")
        return "broken";
    if (text == name + " のﾍｯﾀﾞｰ入力に失敗しました")
        return "header";
    // RunOn plants this text before each call by a count on a path whose directory is missing.
    // Finding it still there means that the call under test wrote no text, which a leftover from
    // an earlier call could not show.
    if (text == std::string(kUntouched) + " のCREATEに失敗しました")
        return "";
    return text;
}

// Joins a result and its error text the way the table spells them: -2 with the broken text gives
// "-2 broken", and 1 with no new text gives just "1".
std::string Said(int16_t result) {
    const std::string error = Error();
    return std::to_string(result) + (error.empty() ? "" : " " + error);
}

// The count as the header states it, not as the file holds it: it may be negative or larger than
// the records present. Bytes too short for a header count as 0, so the "at last" entry then asks
// for index -1.
int16_t HeaderCount(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= JOBFILE_HEADER_SIZE ? Le16(bytes, 15) : 0;
}

// The records a walk delivers, then how it ended; a record the failing call wrote into is said.
std::string Walk() {
    // The record is not initialised, so its text may be looked at only after a first delivery.
    JOBRECORD r;
    int delivered = 0;
    int16_t result = KORFILEREAD(kFile, &r, KORFILE_FIRST);
    // The limit of 100 ends the loop even if a reader keeps returning 1; it lies above the 70
    // records of the largest built file. Hitting it would show as "100 then 1".
    for (; result == 1 && delivered < 100; result = KORFILEREAD(kFile, &r, KORFILE_NEXT)) {
        ++delivered;
        // Marks the record after each delivery. The next call gets the same buffer, so if that
        // call fails and the mark is gone, it wrote into the caller's record before failing.
        std::strcpy(r.MessageText, "untouched");
    }
    std::string said = std::to_string(delivered) + " then " + Said(result);
    if (delivered && std::strcmp(r.MessageText, "untouched") != 0)
        said += " record touched";
    return said;
}

// Reads one record by its zero-based index through the library's read cursor. With a single
// record, index 1 gives -1, the plain end, and index 0 gives 1. The cursor stays moved afterwards,
// which is why RunOn resets it.
std::string At(int16_t index) {
    JOBRECORD r;
    korva2::SetReadCursor(index);
    return Said(KORFILEREAD(kFile, &r, KORFILE_CURRENT));
}

// The number of records is told even on failure, because a read of a cut file returns -2 and still
// hands over what came before the cut, as in "-2 broken, 66 records".
std::string Records(int16_t result, const std::vector<JOBRECORD>& records) {
    return Said(result) + ", " + std::to_string(records.size()) + " records";
}

// The job file goes last on the command line, so a caller can end its arguments with an option
// that takes the file as its value. The tool is a separate process: its error is taken from its
// standard error, not from this process's error text.
std::string Korjob(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(BIN_DIR) + "/korjob");
    args.push_back(kFile);
    const spawntest::Result r = spawntest::Run(args);
    // What it says on one line, without its name and line feed; the broken file in a word.
    std::string err = r.err;
    // The prefix is 8 characters and the line feed one more, so 9 come off the size: "korjob:
    // abc\n" has 12 characters and leaves the 3 of "abc". Output of another form is kept whole.
    if (err.rfind("korjob: ", 0) == 0 && !err.empty() && err.back() == '\n')
        err = err.substr(8, err.size() - 9);
    if (err == std::string(kFile) + " が壊れているか、古いVERSIONのﾌｧｲﾙです")
        err = "broken";
    // Lines are counted on failure as well. "1 broken, 1 lines" means that one record was listed
    // before the tool met the damage and exited with 1.
    const auto lines = std::count(r.out.begin(), r.out.end(), '\n');
    return std::to_string(r.code) + (err.empty() ? "" : " " + err) +
           (lines ? ", " + std::to_string(lines) + " lines" : "");
}

// Every entry point, by name; each runs on a fresh copy of the shape.
using Entry = std::function<std::string(const std::vector<uint8_t>&)>;
// The order here is the order of the strings in each row of kExpected, which are matched by
// position. A new entry needs a new string at the same place in all rows.
const std::vector<std::pair<std::string, Entry>>& Entries() {
    static const std::vector<std::pair<std::string, Entry>> entries = {
        {"READHEADER",
         [](const auto&) {
             // The name is measured with a bound, since a header's name field need not hold a
             // terminating zero, and it is reported only when the call returned 1.
             uint8_t header[JOBFILE_HEADER_SIZE] = {};
             const int16_t result = READHEADER(kFile, header);
             const std::string name(
                 reinterpret_cast<const char*>(header),
                 strnlen(reinterpret_cast<const char*>(header), JOBFILE_NAME_SIZE));
             return Said(result) + (result == 1 ? " " + name : "");
         }},
        {"walk", [](const auto&) { return Walk(); }},
        {"at 1", [](const auto&) { return At(1); }},
        {"at last", [](const auto& bytes) { return At(int16_t(HeaderCount(bytes) - 1)); }},
        {"GETRECORDCOUNT", [](const auto&) { return Said(GETRECORDCOUNT(kFile)); }},
        {"append",
         [](const auto&) {
             JOBRECORD r = Job("appended");
             // The save runs before RecordNo is read, so the number told is the one the call left
             // in the record: 0 in an empty file, 1 after one record, -1 when the append failed.
             const std::string said = Said(KORFILESAVE(kFile, &r));
             return said + ", no " + std::to_string(r.RecordNo);
         }},
        {"ReadJobFile",
         [](const auto&) {
             // The vector starts with two records on purpose: "0 records" for an empty file shows
             // that the read drops what the caller had in it.
             std::vector<JOBRECORD> all(2);
             const int16_t result = korva2::ReadJobFile(kFile, all);
             return Records(result, all);
         }},
        {"RemoveRecord", [](const auto&) { return Said(korva2::RemoveRecord(kFile, 0)); }},
        {"update",
         [](const auto&) {
             std::vector<JOBRECORD> all(2);
             int16_t read = 0, commit = 0;
             {
                 // The inner block ends the update before the file is counted again below.
                 korva2::JobFileUpdate update(kFile);
                 read = update.Read(all);
                 JOBRECORD job = Job("committed");
                 JOBRECORD* records[] = {&job};
                 commit = update.Commit(records, 1);
             }
             // Both results are put into words after the block, so the error text beside the read
             // is not captured between Read and Commit.
             return Records(read, all) + "; commit " + Said(commit) + ", count " +
                    std::to_string(GETRECORDCOUNT(kFile));
         }},
        {"CommitJobFile",
         [](const auto&) {
             JOBRECORD job = Job("committed");
             JOBRECORD* records[] = {&job};
             // The answer is worded before the count is taken, because GETRECORDCOUNT can leave an
             // error text of its own. Unlike the update above, this call reads nothing first and
             // replaces even a broken file, giving 952 bytes in all rows.
             const std::string said = Said(korva2::CommitJobFile(kFile, records, 1));
             return said + ", count " + std::to_string(GETRECORDCOUNT(kFile));
         }},
        {"korjob list", [](const auto&) { return Korjob({"list"}); }},
        {"korjob show",
         [](const auto&) {
             // Record 0 lies before the damage in the cut shapes, so showing it succeeds there
             // with 38 lines although listing the same file fails.
             return Korjob({"show", "0"});
         }},
        {"korjob add",
         [](const auto&) {
             // The option stands last so that the file name added by Korjob becomes its value.
             return Korjob({"add-message", "hi", "--file"});
         }},
    };
    return entries;
}

struct Shape {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The names must come in the order of the kExpected rows; the test stops at the first that
// differs.
std::vector<Shape> Shapes() {
    std::vector<Shape> shapes;
    for (const char* name :
         {"empty", "short-header", "empty-header", "name-no-nul", "wrong-name", "one-record",
          "old-version", "count-min", "count-negative", "count-too-large", "count-max",
          "cut-record", "huge-size", "trailing-junk", "unterminated-texts"})
        shapes.push_back({name, Corpus(name)});
    // One record more promised than held; more than one chunk of the whole-file read, cut
    // inside the 67th record.
    shapes.push_back({"count-one-more", Built(1, JOBFILE_HEADER_SIZE + 915, 2)});
    shapes.push_back({"count-minus-2", Built(1, JOBFILE_HEADER_SIZE + 915, 0xFFFE)});
    // The header promises 70 records, but the bytes end 100 into the record with index 66, so
    // indexes 0 to 65 are whole.
    shapes.push_back({"cut-after-66", Built(70, JOBFILE_HEADER_SIZE + 915 * 66 + 100)});
    return shapes;
}

std::string RunOn(const Entry& entry, const std::vector<uint8_t>& bytes) {
    fs::remove(kFile);
    WriteBytes(kFile, bytes);
    // The cursor outlives a call, so without this a walk or an "at" entry would affect the ones
    // after it.
    korva2::SetReadCursor(0);
    GETRECORDCOUNT(kUntouched); // a text of its own before each call
    std::string said = entry(bytes);
    // The file is compared by content, so a rewrite with other bytes of the same size is told too,
    // while one with identical bytes looks like no change.
    if (!fs::exists(kFile))
        said += " | gone";
    else if (ReadBytes(kFile) != bytes)
        said += " | " + std::to_string(fs::file_size(kFile)) + " bytes";
    return said;
}

// What each entry point does today, in the order of Entries() (READHEADER, walk, at 1, at last,
// GETRECORDCOUNT, append, ReadJobFile, RemoveRecord, update, CommitJobFile, korjob list, show,
// add): what it returns and the error text it leaves ("broken", "header"), then "| N bytes"
// when it rewrote the file and nothing when the file stayed as it was.
struct Expected {
    const char* shape;
    std::vector<std::string> said;
};
// The sizes follow from a 37-byte header and 915-byte records: 37 is no record, 952 is one and
// 1867 is two. So a commit of one record onto a one-record file ends at 952 because it replaces,
// while an append ends at 1867.
const Expected kExpected[] = {
    {"empty",
     {"1 FUZZ.DAT | 37 bytes", "0 then -1 | 37 bytes", "-1 | 37 bytes", "-1 | 37 bytes",
      "0 | 37 bytes", "1, no 0 | 952 bytes", "1, 0 records | 37 bytes", "-1 | 37 bytes",
      "1, 0 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes", "0 | 37 bytes",
      "1 FUZZ.DAT has no record 0 | 37 bytes", "0, 1 lines | 952 bytes"}},
    {"short-header",
     {"-2 header", "0 then -2 header", "-2 header", "-2 header", "0 header", "-2 header, no -1",
      "-2 header, 0 records", "-2 header", "-2 header, 0 records; commit -2 header, count 0",
      "1, count 1 | 952 bytes", "1 FUZZ.DAT のﾍｯﾀﾞｰ入力に失敗しました",
      "1 FUZZ.DAT のﾍｯﾀﾞｰ入力に失敗しました", "1 FUZZ.DAT のﾍｯﾀﾞｰ入力に失敗しました"}},
    {"empty-header",
     {"1 FUZZ.DAT", "0 then -1", "-1", "-1", "0", "1, no 0 | 952 bytes", "1, 0 records", "-1",
      "1, 0 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes", "0",
      "1 FUZZ.DAT has no record 0", "0, 1 lines | 952 bytes"}},
    {"name-no-nul",
     {"-2 broken", "0 then -2 broken", "-2 broken", "-2 broken", "0 broken", "-2 broken, no -1",
      "-2 broken, 0 records", "-2 broken", "-2 broken, 0 records; commit -2 broken, count 0",
      "1, count 1 | 952 bytes", "1 broken", "1 broken", "1 broken"}},
    {"wrong-name",
     {"-2 broken", "0 then -2 broken", "-2 broken", "-2 broken", "0 broken", "-2 broken, no -1",
      "-2 broken, 0 records", "-2 broken", "-2 broken, 0 records; commit -2 broken, count 0",
      "1, count 1 | 952 bytes", "1 broken", "1 broken", "1 broken"}},
    {"one-record",
     {"1 FUZZ.DAT", "1 then -1", "-1", "1", "1", "1, no 1 | 1867 bytes", "1, 1 records",
      "1 | 37 bytes", "1, 1 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes",
      "0, 1 lines", "0, 38 lines", "0, 1 lines | 1867 bytes"}},
    {"old-version",
     {"1 FUZZ.DAT", "1 then -1", "-1", "1", "1", "1, no 1 | 1867 bytes", "1, 1 records",
      "1 | 37 bytes", "1, 1 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes",
      "0, 1 lines", "0, 38 lines", "0, 1 lines | 1867 bytes"}},
    {"count-min",
     {"-2 broken", "0 then -2 broken", "-2 broken", "-2 broken", "0 broken", "-2 broken, no -1",
      "-2 broken, 0 records", "-2 broken", "-2 broken, 0 records; commit -2 broken, count 0",
      "1, count 1 | 952 bytes", "1 broken", "1 broken", "1 broken"}},
    {"count-negative",
     {"-2 broken", "0 then -2 broken", "-2 broken", "-2 broken", "0 broken", "-2 broken, no -1",
      "-2 broken, 0 records", "-2 broken", "-2 broken, 0 records; commit -2 broken, count 0",
      "1, count 1 | 952 bytes", "1 broken", "1 broken", "1 broken"}},
    {"count-too-large",
     {"1 FUZZ.DAT", "1 then -2 broken", "-2 broken", "-2 broken", "5", "-2 broken, no -1",
      "-2 broken, 1 records", "-2 broken", "-2 broken, 1 records; commit -2 broken, count 5",
      "1, count 1 | 952 bytes", "1 broken, 1 lines", "0, 38 lines", "1 broken"}},
    {"count-max",
     {"1 FUZZ.DAT", "1 then -2 broken", "-2 broken", "-2 broken", "32767",
      "-2 FUZZ.DAT の出力に失敗しました, no -1", "-2 broken, 1 records", "-2 broken",
      "-2 broken, 1 records; commit -2 broken, count 32767", "1, count 1 | 952 bytes",
      "1 broken, 1 lines", "0, 38 lines", "1 FUZZ.DAT の出力に失敗しました"}},
    {"cut-record",
     {"1 FUZZ.DAT", "1 then -2 broken", "-2 broken", "-2 broken", "2", "-2 broken, no -1",
      "-2 broken, 1 records", "-2 broken", "-2 broken, 1 records; commit -2 broken, count 2",
      "1, count 1 | 952 bytes", "1 broken, 1 lines", "0, 38 lines", "1 broken"}},
    {"huge-size",
     {"1 FUZZ.DAT", "1 then -1", "-1", "1", "1", "1, no 1 | 1867 bytes", "1, 1 records",
      "1 | 37 bytes", "1, 1 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes",
      "0, 1 lines", "0, 38 lines", "0, 1 lines | 1867 bytes"}},
    {"trailing-junk",
     {"1 FUZZ.DAT", "1 then -1", "-1", "1", "1", "1, no 1 | 1867 bytes", "1, 1 records",
      "1 | 37 bytes", "1, 1 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes",
      "0, 1 lines", "0, 38 lines", "0, 1 lines | 1867 bytes"}},
    {"unterminated-texts",
     {"1 FUZZ.DAT", "1 then -1", "-1", "1", "1", "1, no 1 | 1867 bytes", "1, 1 records",
      "1 | 37 bytes", "1, 1 records; commit 1, count 1 | 952 bytes", "1, count 1 | 952 bytes",
      "0, 1 lines", "0, 38 lines", "0, 1 lines | 1867 bytes"}},
    {"count-one-more",
     {"1 FUZZ.DAT", "1 then -2 broken", "-2 broken", "-2 broken", "2", "-2 broken, no -1",
      "-2 broken, 1 records", "-2 broken", "-2 broken, 1 records; commit -2 broken, count 2",
      "1, count 1 | 952 bytes", "1 broken, 1 lines", "0, 38 lines", "1 broken"}},
    {"count-minus-2",
     {"-2 broken", "0 then -2 broken", "-2 broken", "-2 broken", "0 broken", "-2 broken, no -1",
      "-2 broken, 0 records", "-2 broken", "-2 broken, 0 records; commit -2 broken, count 0",
      "1, count 1 | 952 bytes", "1 broken", "1 broken", "1 broken"}},
    {"cut-after-66",
     {"1 FUZZ.DAT", "66 then -2 broken", "1", "-2 broken", "70", "-2 broken, no -1",
      "-2 broken, 66 records", "-2 broken", "-2 broken, 66 records; commit -2 broken, count 70",
      "1, count 1 | 952 bytes", "1 broken, 66 lines", "0, 38 lines", "1 broken"}},
};

TEST(BrokenJobFiles, EachEntryPointAnswersEachShape) {
    const std::vector<Shape> shapes = Shapes();
    // The loop indexes both tables together, so unequal lengths must stop the test. The checks on
    // name and row length below do the same for a shifted or incomplete row.
    ASSERT_EQ(shapes.size(), std::size(kExpected));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Expected& expected = kExpected[i];
        ASSERT_EQ(shapes[i].name, expected.shape);
        ASSERT_EQ(expected.said.size(), Entries().size()) << expected.shape;
        for (size_t e = 0; e < Entries().size(); ++e) {
            const auto& [entry, run] = Entries()[e];
            // A wrong answer is noted and the loop goes on, so one run shows all differing pairs
            // of shape and entry.
            EXPECT_EQ(RunOn(run, shapes[i].bytes), expected.said[e])
                << expected.shape << " × " << entry;
        }
    }
}

// The records before a cut come whole and in order.
TEST(BrokenJobFiles, AWholeFileReadKeepsTheRecordsBeforeACut) {
    WriteBytes(kFile, Built(70, JOBFILE_HEADER_SIZE + 915 * 66 + 100));
    std::vector<JOBRECORD> all;
    EXPECT_EQ(korva2::ReadJobFile(kFile, all), -2);
    // This has to stop the test on a mismatch, since the lines below index the last record
    // directly.
    ASSERT_EQ(all.size(), 66u);
    EXPECT_STREQ(all[0].MessageText, "job 0");
    EXPECT_STREQ(all[65].MessageText, "job 65");
    // The callback form must hand over the same 66 records before it returns -2; the texts are
    // copied into strings, so they do not depend on the record passed in.
    std::vector<std::string> handed;
    EXPECT_EQ(
        korva2::ReadJobFile(kFile, [&](const JOBRECORD& r) { handed.push_back(r.MessageText); }),
        -2);
    ASSERT_EQ(handed.size(), 66u);
    EXPECT_EQ(handed[65], "job 65");
}

} // namespace
