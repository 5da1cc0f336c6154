/*
 * Reads the kernel release text from uname and keeps its leading major and minor numbers.
 */
#include "platform/KernelVersion.h"

#include <cstdlib>
#include <sys/utsname.h>

namespace platform {

KernelVersion ParseKernelRelease(const char* release) {
    KernelVersion version;
    char* end = nullptr;
    const long major = std::strtol(release, &end, 10);
    // With no leading digits, or a number outside 0 to 100000, both values stay zero. A minor that
    // fails the same test stays 0 while the major is kept.
    if (end == release || major < 0 || major > 100000)
        return version;
    version.major = static_cast<int>(major);
    if (*end == '.') {
        const char* minorStart = end + 1;
        const long minor = std::strtol(minorStart, &end, 10);
        if (end != minorStart && minor >= 0 && minor <= 100000)
            version.minor = static_cast<int>(minor);
    }
    return version;
}

KernelVersion RunningKernelVersion() {
    struct utsname names {};
    if (::uname(&names) != 0)
        return {};
    return ParseKernelRelease(names.release);
}

} // namespace platform
