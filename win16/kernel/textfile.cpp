// Reading a whole text file as lines, for the kernel's profile and string-table readers.
#include "kernel_private.h"

#include <cstdio>

namespace win16::kernel {

// A file that can't be opened gives nullopt, while an empty file gives a TextFile without lines.
std::optional<TextFile> ReadTextFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return std::nullopt;
    std::string content;
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        content.append(buffer, n);
    std::fclose(file);
    TextFile text;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            // The first line alone decides crlf, since lines is empty just then; later lines still
            // lose their '\r'.
            if (text.lines.empty())
                text.crlf = true;
        }
        text.lines.push_back(std::move(line));
        // Steps over the '\n': "a\nb\n" gives two lines and no empty third, and a last line
        // without '\n' is kept.
        start = end + 1;
    }
    return text;
}

} // namespace win16::kernel
