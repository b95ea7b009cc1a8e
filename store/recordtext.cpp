// The text fields of a job record: where a field's text ends.
#include "recordtext.h"

#include "win16/codepage.h"

#include <cstring>

namespace korva2 {

std::string_view FieldText(const char* field, std::size_t size) {
    if (!field || size == 0)
        return {};
    const std::string_view text(field, strnlen(field, size));
    return text.substr(0, win16::Cp932CutLength(text, size - 1));
}

} // namespace korva2
