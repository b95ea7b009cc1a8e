// The first fault of a calendar text: each content line through libical's parser, and the
// nesting of BEGIN and END, with the physical line and column it lies on.
#include "icalimport.h"

#include <libical/ical.h>

#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

namespace korjob {

namespace {

// FirstFault joins folded lines, then walks the content lines once and returns at the first
// problem, so later ones stay unreported. BEGIN and END lines are matched on a stack of open
// components. Other lines inside a component go to libical one at a time, each wrapped in an event
// of its own, which ties a complaint to a single line number. Nothing is kept between calls, and
// an empty result means that no check failed.
struct ContentLine {
    int line; // its first physical line
    std::string text;
};

std::vector<ContentLine> Unfold(const std::string& text) {
    std::vector<ContentLine> lines;
    size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back().text += line.substr(1);
        else
            lines.push_back({number, line});
    }
    return lines;
}

// The column of the part a libical error names: the value after the first colon outside
// quotes, a parameter after the first semicolon, or the name at the start.
int ColumnOf(const std::string& line, const char* type) {
    const bool value = type && std::strstr(type, "VALUE");
    const bool parameter = type && std::strstr(type, "PARAMETER");
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && value && line[i] == ':')
            return int(i) + 2;
        else if (!quoted && parameter && line[i] == ';')
            return int(i) + 2;
    }
    return 1;
}

// libical's complaint about one content line, read as a property of an event.
std::optional<CalendarFault> LineFault(const ContentLine& line) {
    const std::string wrapped = "BEGIN:VEVENT\r\n" + line.text + "\r\nEND:VEVENT\r\n";
    icalcomponent* event = icalparser_parse_string(wrapped.c_str());
    std::optional<CalendarFault> fault;
    if (!event)
        return CalendarFault{line.line, 1, "libical cannot read the line"};
    if (icalproperty* error = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY)) {
        // The message is copied because libical's pointer belongs to the event, which is freed
        // below.
        std::string message = icalproperty_get_xlicerror(error);
        if (const size_t cut = message.find(". Removing entire property"); cut != std::string::npos)
            message.resize(cut);
        const char* type = nullptr;
        if (icalparameter* p =
                icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER))
            type = icalparameter_enum_to_string(icalparameter_get_xlicerrortype(p));
        fault = CalendarFault{line.line, ColumnOf(line.text, type), message};
    }
    icalcomponent_free(event);
    return fault;
}

// The name is put in upper case so that nesting compares without regard to case: "begin:vevent"
// gives "VEVENT". A bare "END:" yields false and leaves name untouched, and FirstFault then treats
// it as an ordinary line.
bool Keyword(const std::string& text, const char* word, std::string* name) {
    const size_t size = std::strlen(word);
    if (text.size() <= size || strncasecmp(text.c_str(), word, size) != 0)
        return false;
    *name = text.substr(size);
    for (char& c : *name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return true;
}

} // namespace

std::optional<CalendarFault> FirstFault(const std::string& text) {
    const std::vector<ContentLine> lines = Unfold(text);
    struct Open {
        std::string name;
        int line;
    };
    std::vector<Open> open;
    bool begun = false;
    int last = 0;
    for (const ContentLine& line : lines) {
        // Set before blank lines are skipped, so a component left open is reported at the last
        // content line of the text, blank or not.
        last = line.line;
        if (line.text.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string name;
        if (Keyword(line.text, "BEGIN:", &name)) {
            if (!begun && name != "VCALENDAR")
                return CalendarFault{line.line, 7, "the file does not begin with a VCALENDAR"};
            begun = true;
            open.push_back({name, line.line});
        } else if (!begun) {
            return CalendarFault{line.line, 1, "the file does not begin with BEGIN:VCALENDAR"};
        } else if (Keyword(line.text, "END:", &name)) {
            // An END must name the innermost open component: END:VCALENDAR while a VEVENT is open
            // is a fault at column 5, the character after "END:".
            if (open.empty() || open.back().name != name)
                return CalendarFault{
                    line.line, 5,
                    open.empty() ? "END:" + name + " without its BEGIN"
                                 : "END:" + name + " where BEGIN:" + open.back().name +
                                       " of line " + std::to_string(open.back().line) + " is open"};
            open.pop_back();
        } else if (open.empty()) {
            return CalendarFault{line.line, 1, "a line after END:VCALENDAR"};
        } else if (const auto fault = LineFault(line)) {
            return fault;
        }
    }
    if (!begun)
        return CalendarFault{1, 1, "the file holds no VCALENDAR"};
    if (!open.empty())
        return CalendarFault{last, 1,
                             "the file ends inside BEGIN:" + open.back().name + " of line " +
                                 std::to_string(open.back().line)};
    return std::nullopt;
}

} // namespace korjob
