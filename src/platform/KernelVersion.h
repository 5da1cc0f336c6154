#pragma once
// The version of the running system's kernel, which the program reports as its system version.

namespace platform {

struct KernelVersion {
    int major = 0;
    int minor = 0;
};

// From uname's release ("6.1.0-18-amd64" gives 6 and 1); zeros when it cannot be read.
KernelVersion RunningKernelVersion();
// The numbers at the start of a release text.
KernelVersion ParseKernelRelease(const char* release);

} // namespace platform
