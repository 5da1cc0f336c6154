#pragma once
// What the start and the end of a run need of the mail transport. Each function stands in for a
// transport operation that is not built yet and does nothing until it is.

namespace transport {

// Deletes old trash and junk items and backs up old mail, as the maintenance settings say.
// Does nothing yet.
void AutoDeleteTrashAndJunk();
// Releases the TLS library's global state at the end of a run. Does nothing yet.
void TlsLibraryCleanup();

} // namespace transport
