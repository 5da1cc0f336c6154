#include "transport/StartupSeams.h"

namespace transport {

// Both wait for the receive road and the connection layer.
void AutoDeleteTrashAndJunk() {}
void TlsLibraryCleanup() {}

} // namespace transport
