// The record's fields as X-KORVAN-* properties and back, one table for both ways.
#include "icalfields.h"

#include "jobextension.h"
#include "recordtext.h"
#include "startcondition.h"

#include "win16/codepage.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace korjob {

namespace {

// Converts a job record to calendar properties and back. AddJobProperties and ReadJobProperties
// walk the same two tables, so a row added to one of them is both written and read. SUMMARY and
// DESCRIPTION carry two of the texts, and the raw bytes go along in hex where the way through
// UTF-8 would change a field. Reading takes the numbers first, since JobType decides which text
// SUMMARY stands for, and stops at the first bad property. SystemZone and ZoneName stand apart and
// share no state with the rest.
struct NumberField {
    const char* name;
    // Both ends are allowed values. They are the limits of the type that set casts to, so a value
    // that Number has checked against them loses nothing in the cast.
    long low, high;
    long (*get)(const JOBRECORD&);
    void (*set)(JOBRECORD*, long);
};

#define KORVAN_FIELD(property, member, type, low, high)                                            \
    NumberField {                                                                                  \
        property, low, high, [](const JOBRECORD& r) -> long { return long(r.member); },            \
            [](JOBRECORD* r, long v) { r->member = type(v); }                                      \
    }
#define KORVAN_INT16(property, member) KORVAN_FIELD(property, member, int16_t, INT16_MIN, INT16_MAX)

const NumberField kNumberFields[] = {
    KORVAN_INT16("X-KORVAN-TYPE", JobType),
    KORVAN_INT16("X-KORVAN-SAVE", SaveFlag),
    KORVAN_INT16("X-KORVAN-AUTOSTART", AutoStart),
    KORVAN_INT16("X-KORVAN-REPEAT", RepeatCount),
    KORVAN_INT16("X-KORVAN-SIGNAL", TimeSignal),
    KORVAN_INT16("X-KORVAN-SPEED", Speed),
    KORVAN_INT16("X-KORVAN-FINENESS", Fineness),
    KORVAN_FIELD("X-KORVAN-POSITION", Position, int8_t, INT8_MIN, INT8_MAX),
    KORVAN_INT16("X-KORVAN-EFFECT", ScrollType),
    KORVAN_INT16("X-KORVAN-FONTHEIGHT", FontHeight),
    KORVAN_INT16("X-KORVAN-FONTWEIGHT", FontWeight),
    KORVAN_FIELD("X-KORVAN-FONTITALIC", FontItalic, uint8_t, 0, UINT8_MAX),
    KORVAN_FIELD("X-KORVAN-TEXTCOLOR", TextColor, uint32_t, 0, long(UINT32_MAX)),
    KORVAN_FIELD("X-KORVAN-BACKCOLOR", BackColor, uint32_t, 0, long(UINT32_MAX)),
    KORVAN_INT16("X-KORVAN-WINDOWWIDTH", WindowWidth),
    KORVAN_INT16("X-KORVAN-WINDOWHEIGHT", WindowHeight),
    KORVAN_INT16("X-KORVAN-TIMER", TimerFlag),
};

// The text fields; the one that stands for the job goes into SUMMARY as well.
struct TextField {
    const char* name;
    char* (*field)(JOBRECORD*);
    size_t size;
};

const TextField kTextFields[] = {
    {"MESSAGE", [](JOBRECORD* r) { return r->MessageText; }, sizeof JOBRECORD::MessageText},
    {"PROGRAM", [](JOBRECORD* r) { return r->ProgramName; }, sizeof JOBRECORD::ProgramName},
    {"NOTE", [](JOBRECORD* r) { return r->Note; }, sizeof JOBRECORD::Note},
    {"FONTFACE", [](JOBRECORD* r) { return r->FontFace; }, sizeof JOBRECORD::FontFace},
};

std::string Hex(const uint8_t* bytes, size_t size) {
    std::string text;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}

bool FromHex(const std::string& text, uint8_t* bytes, size_t size) {
    if (text.size() != size * 2)
        return false;
    for (size_t i = 0; i < size; ++i) {
        char* end = nullptr;
        const std::string two = text.substr(i * 2, 2);
        bytes[i] = uint8_t(std::strtoul(two.c_str(), &end, 16));
        // strtoul alone would take " 1", "+1" or "-1" as whole numbers, so the first character
        // must itself be a hex digit; *end catches a bad second one, as in "1g". The bytes before
        // the bad pair are already written when this fails.
        if (*end || !std::isxdigit(static_cast<unsigned char>(two[0])))
            return false;
    }
    return true;
}

// X values are not unescaped by the parser: texts carry the escapes of iCalendar's TEXT.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == ',' || c == ';')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape: "a\;b\nc" becomes "a;b", a line feed and "c". A backslash at the very end stays,
// and a character with no special meaning after a backslash stands for itself.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' || c == 'N' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

void AddX(icalcomponent* component, const char* name, const std::string& value) {
    icalproperty* property = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(property, name);
    // The component takes ownership of the property, so it is not freed here.
    icalcomponent_add_property(component, property);
}

// Base 0 reads decimal numbers and the 0x form of the colours alike: "-5" gives -5, "0x000000FF"
// gives 255, but "010" is octal and gives 8. errno is cleared first because strtoll sets it on
// overflow and does not reset it on success.
std::optional<long> Number(const std::string& text, long low, long high) {
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    if (*end || errno || value < low || value > high)
        return std::nullopt;
    return long(value);
}

std::string StartsText(const JOBRECORD& job) {
    int last = JOB_MAX_STARTS;
    // Slots at the end that are zero throughout are dropped. One of kind 0 with a date or time
    // value left in it is kept, so that these numbers come back too. Unused slots before a used
    // one are also written, because the position in the text is the slot number.
    while (last > 0 && korva2::ReadStartCondition(job, last - 1).kind == 0 &&
           job.StartMonth[last - 1] == 0 && job.StartDay[last - 1] == 0 &&
           job.StartHour[last - 1] == 0 && job.StartMinute[last - 1] == 0 &&
           job.StartWeekday[last - 1] == 0)
        --last;
    std::string text;
    for (int i = 0; i < last; ++i) {
        const auto c = korva2::ReadStartCondition(job, i);
        char slot[64];
        std::snprintf(slot, sizeof slot, "%s%d.%d.%d.%d.%d.%d", i ? " " : "", c.kind, c.month,
                      c.day, c.hour, c.minute, c.weekday);
        text += slot;
    }
    return text;
}

// Groups fill the slots in order: "2.0.15.9.30.0 1.0.0.8.5.0" sets slots 0 and 1 and leaves the
// others cleared. An empty text clears them all and succeeds. A double space or more than
// JOB_MAX_STARTS groups fail, and the slots written up to then stay in job.
bool ReadStarts(const std::string& text, JOBRECORD* job) {
    korva2::ClearStartConditions(job);
    size_t at = 0;
    for (int slot = 0; at < text.size(); ++slot) {
        if (slot == JOB_MAX_STARTS)
            return false;
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string group = text.substr(at, end - at);
        at = end + 1;
        long v[6];
        size_t from = 0;
        for (int i = 0; i < 6; ++i) {
            size_t dot = group.find('.', from);
            // The first five numbers must end in a dot and the sixth must not: "1.2.3" fails at i
            // = 2, and a seventh number makes the group fail at i = 5.
            if ((dot == std::string::npos) != (i == 5))
                return false;
            if (dot == std::string::npos)
                dot = group.size();
            const auto n = Number(group.substr(from, dot - from), INT16_MIN, INT16_MAX);
            if (!n)
                return false;
            v[i] = *n;
            from = dot + 1;
        }
        korva2::WriteStartCondition(job, slot,
                                    {int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3]),
                                     int16_t(v[4]), int16_t(v[5])});
    }
    return true;
}

// What a field's text becomes after a trip through UTF-8: shorter or other bytes mean the
// field needs its bytes written as well.
std::string StoredBytes(const std::string& utf8, size_t size) {
    std::string bytes = win16::Utf8ToCp932(utf8);
    // Filling up with NULs makes the result comparable with the whole field: for a field of 4
    // bytes the text "AB" becomes A, B, NUL, NUL, so a stray byte after the terminator shows as a
    // difference.
    bytes.resize(size, '\0');
    return bytes;
}

} // namespace

std::optional<std::string> XProperty(icalcomponent* component, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* x = icalproperty_get_x_name(p);
        if (x && std::strcmp(x, name) == 0) {
            const char* value = icalproperty_get_x(p);
            return std::string(value ? value : "");
        }
    }
    return std::nullopt;
}

std::string IdentityHex(const JOBRECORD& job) {
    const auto identity = korva2::JobExtension::Read(job).identity;
    return Hex(identity.data(), identity.size());
}

void AddJobProperties(icalcomponent* component, const JOBRECORD& job, int record) {
    // The accessors in kTextFields take a record that is not const, so the texts are read from a
    // copy.
    JOBRECORD copy = job;
    const std::string text = win16::Cp932ToUtf8(korva2::RecordText(job));
    icalcomponent_add_property(component, icalproperty_new_summary(text.c_str()));
    const std::string note = win16::Cp932ToUtf8(korva2::FieldText(job.Note));
    if (!note.empty())
        icalcomponent_add_property(component, icalproperty_new_description(note.c_str()));

    AddX(component, "X-KORVAN-RECORD", std::to_string(record));
    AddX(component, "X-KORVAN-IDENTITY", IdentityHex(job));
    for (const NumberField& f : kNumberFields) {
        char value[24];
        // Colours are told from the other numbers by their upper limit alone, so a new row with
        // the limit UINT32_MAX would be printed in hex as well.
        const bool colour = f.high == long(UINT32_MAX);
        std::snprintf(value, sizeof value, colour ? "0x%08lX" : "%ld", f.get(job));
        AddX(component, f.name, value);
    }
    // libical reads no empty X value: "-" stands for no slot in use.
    const std::string starts = StartsText(job);
    AddX(component, "X-KORVAN-STARTS", starts.empty() ? "-" : starts);
    const korva2::JobExtension e = korva2::JobExtension::Read(job);
    AddX(component, "X-KORVAN-HOLIDAYS", std::to_string(e.holidayRule));
    AddX(component, "X-KORVAN-ONCE", e.once ? "1" : "0");
    AddX(component, "X-KORVAN-LATE", std::to_string(e.lateRule));
    AddX(component, "X-KORVAN-SNOOZE", std::to_string(e.snoozeMinutes));

    const char* summaryField = job.JobType == JOB_MESSAGE ? "MESSAGE" : "PROGRAM";
    for (const TextField& f : kTextFields) {
        const char* field = f.field(&copy);
        const std::string utf8 = win16::Cp932ToUtf8(korva2::FieldText(field, f.size));
        const bool inSummary = std::strcmp(f.name, summaryField) == 0;
        // The text that SUMMARY holds and the note have standard properties already. An empty text
        // needs none, because ReadJobProperties takes a missing one as empty.
        if (!inSummary && std::strcmp(f.name, "NOTE") != 0 && !utf8.empty())
            AddX(component, ("X-KORVAN-" + std::string(f.name)).c_str(), Escape(utf8));
        // Bytes that no text gives back (a code without a character, bytes after the end).
        if (StoredBytes(utf8, f.size) != std::string(field, f.size))
            AddX(component, ("X-KORVAN-BYTES-" + std::string(f.name)).c_str(),
                 Hex(reinterpret_cast<const uint8_t*>(field), f.size));
    }
}

bool HasJobProperties(icalcomponent* component) {
    return XProperty(component, "X-KORVAN-IDENTITY").has_value();
}

// The record number keeps two records with the same identity apart. A missing part counts as
// empty, so a component with neither property gives "/".
std::string JobKey(icalcomponent* component) {
    return XProperty(component, "X-KORVAN-RECORD").value_or("") + "/" +
           XProperty(component, "X-KORVAN-IDENTITY").value_or("");
}

std::optional<std::string> ReadJobProperties(icalcomponent* component, JOBRECORD* job) {
    // The zeros also terminate the texts, which are copied below without a NUL. When a problem is
    // returned, job holds just what was read up to then.
    std::memset(job, 0, sizeof *job);
    job->RecordNo = JOB_RECORD_NEW;
    const auto bad = [](const char* name) { return std::string(name) + " is missing or bad"; };
    for (const NumberField& f : kNumberFields) {
        const auto value = XProperty(component, f.name);
        const auto n = value ? Number(*value, f.low, f.high) : std::nullopt;
        if (!n)
            return bad(f.name);
        f.set(job, *n);
    }
    const auto starts = XProperty(component, "X-KORVAN-STARTS");
    if (!starts || !ReadStarts(*starts == "-" ? "" : *starts, job))
        return bad("X-KORVAN-STARTS");

    korva2::JobExtension e;
    const auto setting = [&](const char* name, long high) -> std::optional<long> {
        const auto value = XProperty(component, name);
        return value ? Number(*value, 0, high) : std::nullopt;
    };
    const auto holidays = setting("X-KORVAN-HOLIDAYS", UINT8_MAX);
    const auto once = setting("X-KORVAN-ONCE", 1);
    const auto late = setting("X-KORVAN-LATE", UINT8_MAX);
    const auto snooze = setting("X-KORVAN-SNOOZE", UINT16_MAX);
    if (!holidays || !once || !late || !snooze)
        return bad(!holidays ? "X-KORVAN-HOLIDAYS"
                   : !once   ? "X-KORVAN-ONCE"
                   : !late   ? "X-KORVAN-LATE"
                             : "X-KORVAN-SNOOZE");
    e.holidayRule = uint8_t(*holidays);
    e.once = *once != 0;
    e.lateRule = uint8_t(*late);
    e.snoozeMinutes = uint16_t(*snooze);
    const auto identity = XProperty(component, "X-KORVAN-IDENTITY");
    if (!identity || !FromHex(*identity, e.identity.data(), e.identity.size()))
        return bad("X-KORVAN-IDENTITY");
    korva2::JobExtension::Write(job, e);

    const char* summaryField = job->JobType == JOB_MESSAGE ? "MESSAGE" : "PROGRAM";
    for (const TextField& f : kTextFields) {
        char* field = f.field(job);
        const std::string x = "X-KORVAN-" + std::string(f.name);
        std::string utf8;
        if (std::strcmp(f.name, summaryField) == 0) {
            const char* summary = icalcomponent_get_summary(component);
            utf8 = summary ? summary : "";
        } else if (std::strcmp(f.name, "NOTE") == 0) {
            const char* note = icalcomponent_get_description(component);
            utf8 = note ? note : "";
        } else {
            utf8 = Unescape(XProperty(component, x.c_str()).value_or(""));
        }
        const std::string bytesName = "X-KORVAN-BYTES-" + std::string(f.name);
        // Raw bytes win over the text: while they are present, a SUMMARY or DESCRIPTION changed in
        // another calendar has no effect on this field. They must cover the whole field, two
        // digits a byte.
        if (const auto bytes = XProperty(component, bytesName.c_str())) {
            if (!FromHex(*bytes, reinterpret_cast<uint8_t*>(field), f.size))
                return bad(bytesName.c_str());
            continue;
        }
        const std::string stored = win16::Utf8ToCp932(utf8);
        // One byte must remain for the NUL, so a field of 4 bytes takes at most 3. The count is in
        // bytes of code page 932, where a Japanese character can take two.
        if (stored.size() >= f.size)
            return x + " is longer than its field";
        std::memcpy(field, stored.data(), stored.size());
    }
    return std::nullopt;
}

// TZ, /etc/timezone and the link /etc/localtime are tried in this order, and the first name found
// is final: one that libical does not know is not followed by a look at the next source. An empty
// TZ counts as unset. A path such as "/usr/share/zoneinfo/Asia/Tokyo" is cut to "Asia/Tokyo".
icaltimezone* SystemZone() {
    std::string name;
    if (const char* tz = std::getenv("TZ"); tz && *tz)
        name = tz[0] == ':' ? tz + 1 : tz;
    if (name.empty()) {
        std::ifstream file("/etc/timezone");
        std::getline(file, name);
    }
    if (name.empty()) {
        char target[PATH_MAX];
        // readlink writes no terminating NUL, so the name is taken by the returned length; on
        // failure that is -1 and the name stays empty.
        const ssize_t n = readlink("/etc/localtime", target, sizeof target - 1);
        if (n > 0)
            name.assign(target, size_t(n));
    }
    if (const size_t at = name.find("zoneinfo/"); at != std::string::npos)
        name = name.substr(at + 9);
    if (name == "UTC" || name == "Etc/UTC" || name == "UTC0" || name == "Etc/UCT")
        return icaltimezone_get_utc_timezone();
    return name.empty() ? nullptr : icaltimezone_get_builtin_timezone(name.c_str());
}

// The location comes first because the TZID of a built-in libical zone can carry a prefix that
// other calendars do not know. Without a zone the answer is "UTC".
std::string ZoneName(icaltimezone* zone) {
    const char* location = zone ? icaltimezone_get_location(zone) : nullptr;
    if (location && *location)
        return location;
    const char* tzid = zone ? icaltimezone_get_tzid(zone) : nullptr;
    return tzid ? tzid : "UTC";
}

} // namespace korjob
