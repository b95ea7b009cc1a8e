// The entry of the calendar module that korjob opens for export-ics and import-ics.
#include "calendarmodule.h"
#include "icalexport.h"
#include "icalimport.h"

#include <string_view>

extern "C" __attribute__((visibility("default"))) int
korjob_calendar_command(const char* command, const std::vector<std::string>* args) {
    return std::string_view(command) == "export-ics" ? korjob::ExportIcs(*args)
                                                     : korjob::ImportIcs(*args);
}
