/*
 * Clears the process's dumpable flag with prctl; true when the kernel accepts.
 */
#include "platform/CoreDumps.h"

#include <sys/prctl.h>

namespace platform {

bool ForbidCoreDumps() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace platform
