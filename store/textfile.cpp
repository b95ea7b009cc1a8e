// Korvan's own small files read whole, refusing anything that is not a regular file.
#include "store_private.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva2::detail {

bool ReadRegularFile(const std::string& path, std::string* text) {
    text->clear();
    // A pipe or a device put in the file's place could keep the read waiting for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text->append(buffer, size_t(n));
    }
    close(fd);
    return ok;
}

} // namespace korva2::detail
