// korjob config: each of Korvan's own settings by its name, over the store's profile functions.
#include "config.h"

#include "jobtext.h"

#include "store/korva2.h"
#include "win16/codepage.h"

#include <cstdio>
#include <optional>

namespace {

// Lists, shows and changes settings from the command line through one table that ties each name to
// its kind, range and accessors. Config picks the action by the number of arguments and looks the
// name up; Write then checks the text by kind before it calls a setter. Refused input returns the
// usage status before anything is stored, while a failed store returns a status of its own.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

enum class Kind { Number, Switch, Text };

struct Setting {
    const char* name;
    Kind kind;
    int low, high;    // a number's range
    int16_t (*get)(); // numbers and switches; the text has its own pair
    int16_t (*set)(int16_t);
};

// The order here is the order of the full listing and of the names in the error text. Numbers and
// switches need both functions; a Text entry has none, so code must test the kind before calling
// through them.
constexpr Setting kSettings[] = {
    {"late.message", Kind::Number, 0, korva2::kLateMinutesMax, korva2::GetLateMessageMinutes,
     korva2::SetLateMessageMinutes},
    {"late.program", Kind::Number, 0, korva2::kLateMinutesMax, korva2::GetLateProgramMinutes,
     korva2::SetLateProgramMinutes},
    {"notify", Kind::Switch, 0, 1, korva2::GetNotifyOn, korva2::SetNotifyOn},
    {"notify.only", Kind::Switch, 0, 1, korva2::GetNotifyOnly, korva2::SetNotifyOnly},
    {"tray", Kind::Switch, 0, 1, korva2::GetTrayOn, korva2::SetTrayOn},
    {"snooze", Kind::Number, korva2::kSnoozeMinutesMin, korva2::kSnoozeMinutesMax,
     korva2::GetSnoozeMinutes, korva2::SetSnoozeMinutes},
    {"holidays.file", Kind::Text, 0, 0, nullptr, nullptr},
};

// Refused: one line, and the usage status.
int Refuse(const std::string& problem) {
    std::fprintf(stderr, "korjob: %s\n", problem.c_str());
    return kUsage;
}

const Setting* Find(const std::string& name) {
    for (const Setting& s : kSettings)
        if (name == s.name)
            return &s;
    // Names match exactly, including case; null means unknown, and the caller has to check for it.
    return nullptr;
}

std::string Names() {
    std::string names;
    for (const Setting& s : kSettings)
        names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

// The value as the profile holds it, in UTF-8.
std::string Value(const Setting& s) {
    // Has to come before any use of get, which is null for the text setting.
    if (s.kind != Kind::Text)
        return std::to_string(s.get());
    char name[korva2::kHolidaysFileBytes] = {};
    korva2::GetHolidaysFile(name, sizeof name);
    return win16::Cp932ToUtf8(name);
}

// An empty result means the text was not understood, which keeps it apart from a valid 0 for
// "off".
std::optional<int> SwitchValue(const std::string& text) {
    if (text == "1" || text == "on")
        return 1;
    if (text == "0" || text == "off")
        return 0;
    return std::nullopt;
}

// The problem with a file name, or an empty text when it can be stored.
std::string FileNameProblem(const std::string& utf8) {
    // Also ensures that the text is not empty, which the front and back calls below rely on.
    if (utf8.empty() || utf8.find_first_not_of(" \t") == std::string::npos)
        return "holidays.file takes a file name";
    // The profile would cut the line or drop the blanks around it.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20)
            return "holidays.file takes no control characters";
    if (utf8.front() == ' ' || utf8.back() == ' ' || utf8.front() == '\t' || utf8.back() == '\t')
        return "holidays.file takes no blanks at its start or end";
    // Comes before the length check, which measures the converted text and so needs every
    // character to have a code page 932 form.
    if (const auto character = korjob::FirstUnstorable(utf8))
        return "the file name holds " + *character + ", which code page 932 cannot store";
    // The limit counts code page 932 bytes, not UTF-8 ones, and includes the NUL that Value's
    // buffer needs; a name of exactly kHolidaysFileBytes is therefore refused and one byte less is
    // accepted.
    if (win16::Utf8ToCp932(utf8).size() >= size_t(korva2::kHolidaysFileBytes))
        return "holidays.file takes at most " + std::to_string(korva2::kHolidaysFileBytes - 1) +
               " bytes";
    return "";
}

int Write(const Setting& s, const std::string& text) {
    int16_t written = 0;
    if (s.kind == Kind::Text) {
        if (const std::string problem = FileNameProblem(text); !problem.empty())
            return Refuse(problem);
        written = korva2::SetHolidaysFile(win16::Utf8ToCp932(text).c_str());
    } else {
        const auto value =
            s.kind == Kind::Switch ? SwitchValue(text) : korjob::ParseNumber(text, s.low, s.high);
        // Tests whether there is a value, not what it is, so 0 passes: "tray off" becomes 0 and
        // goes on to SetTrayOn.
        if (!value)
            return Refuse(s.kind == Kind::Switch
                              ? std::string(s.name) + " takes 0, 1, on or off"
                              : std::string(s.name) + " takes " + std::to_string(s.low) + " to " +
                                    std::to_string(s.high) + " (minutes)");
        // The narrowing relies on the table's limits fitting 16 bits, so a new entry with a larger
        // range would need a wider setter.
        written = s.set(int16_t(*value));
    }
    // Both kinds of setter report failure as 0, so one check covers them.
    if (!written) {
        std::fprintf(stderr, "korjob: korva2.ini could not be written\n");
        return kFailed;
    }
    return kOk;
}

} // namespace

// No argument lists every setting as name=value, one prints the bare value, and two store the
// second under the first.
int korjob::Config(const std::vector<std::string>& args) {
    if (args.empty()) {
        for (const Setting& s : kSettings)
            std::printf("%s=%s\n", s.name, Value(s).c_str());
        return kOk;
    }
    if (args.size() > 2)
        return Refuse("config takes at most a setting and its value");
    const Setting* s = Find(args[0]);
    if (!s)
        return Refuse("unknown setting '" + args[0] + "' (" + Names() + ")");
    if (args.size() == 1) {
        std::printf("%s\n", Value(*s).c_str());
        return kOk;
    }
    return Write(*s, args[1]);
}
