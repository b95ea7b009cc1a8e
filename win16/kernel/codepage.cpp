// Code page 932 conversion, lead bytes, safe cuts, interned CP932 literals and system paths.
#include "win16/codepage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace win16 {
namespace {

// One converter per thread and direction: an iconv descriptor keeps state and is not
// safe to share between threads.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts text; every input byte that does not convert is skipped and replaced.
    // skipBytes tells how many bytes an undecodable sequence spans.
    std::string Run(std::string_view text, std::string_view replacement,
                    std::size_t (*skipBytes)(std::string_view rest)) {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            for (unsigned char c : text)
                out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(replacement);
            return out;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.reserve(text.size() * 3 / 2 + 4);
        char buffer[512];
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (done != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut at the end): replace and go on.
            const std::size_t skip = std::min(inLeft, skipBytes({in, inLeft}));
            in += skip;
            inLeft -= skip;
            out += replacement;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

  private:
    iconv_t cd_;
};

// A bad CP932 byte: a lead byte takes its trail with it unless the trail is plain ASCII
// that would otherwise be lost (a control character or NUL never belongs to a character).
std::size_t SkipCp932(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (IsLeadByte(lead) && rest.size() > 1 && static_cast<unsigned char>(rest[1]) >= 0x40)
        return 2;
    return 1;
}

// A bad UTF-8 sequence: skip the byte and its continuation bytes.
std::size_t SkipUtf8(std::string_view rest) {
    std::size_t n = 1;
    while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80 && n < 4)
        ++n;
    return n;
}

// The bytes of the UTF-8 character that starts text: its lead byte and the continuation
// bytes after it; well-formed when they are as many as the lead byte promises.
std::string_view CharacterAt(std::string_view text, bool* wellFormed) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t promised = lead < 0x80                    ? 1
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
    std::size_t length = 1;
    while (length < text.size() && length < std::max<std::size_t>(promised, 1) &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    *wellFormed = length == promised;
    return text.substr(0, length);
}

// Plain ASCII reads the same in both code pages.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// ASCII goes through as it is: a program that meets no other text never opens a converter.
std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932))
        return std::string(cp932);
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Run(cp932, "\xEF\xBF\xBD", SkipCp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local Converter converter("CP932", "UTF-8");
    return converter.Run(utf8, "?", SkipUtf8);
}

std::optional<std::string> FirstUnmappable(std::string_view utf8) {
    for (std::string_view rest = utf8; !rest.empty();) {
        bool wellFormed = false;
        const std::string_view character = CharacterAt(rest, &wellFormed);
        rest.remove_prefix(character.size());
        // The converter puts "?" for each character it has no code for, and for bad bytes.
        if (character.size() == 1 && wellFormed)
            continue;
        if (wellFormed && Utf8ToCp932(character) != "?")
            continue;
        if (wellFormed)
            return std::string(character);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(character[0]));
        return std::string(hex);
    }
    return std::nullopt;
}

std::string CodePointName(std::string_view utf8Character) {
    const auto lead = utf8Character.empty() ? 0 : static_cast<unsigned char>(utf8Character[0]);
    const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Plain ASCII (such as the "\xNN" of a byte that is no UTF-8) is its own name.
    if (length == 1 || utf8Character.size() < length)
        return std::string(utf8Character);
    unsigned long code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(utf8Character[i]) & 0x3F);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", code);
    return name;
}

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::size_t Cp932CutLength(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    const std::size_t limit = std::min(text.size(), maxBytes);
    while (i < limit) {
        const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const std::size_t width = pair ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

const char* Cp932Literal(const char* utf8) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> interned;
    const std::lock_guard lock(mutex);
    auto [it, inserted] = interned.try_emplace(utf8);
    if (inserted)
        it->second = Utf8ToCp932(utf8);
    return it->second.c_str();
}

std::string SystemPath(std::string_view cp932Name) {
    // Convert first: a CP932 trail byte may be 0x5C, which is no separator.
    std::string path = Cp932ToUtf8(cp932Name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace win16
