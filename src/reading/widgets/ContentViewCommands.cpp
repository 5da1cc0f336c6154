/*
 * Registers the find-in-page command in the display group; it calls the reading service's
 * FindInContentView when one was given, and otherwise does nothing.
 */
#include "reading/widgets/ContentViewCommands.h"

#include "reading/ReadingIds.h"
#include "reading/widgets/ReadingService.h"

namespace reading {

void ContentViewCommands::RegisterCommands(frame::CommandTable& table) {
    table.Add(kCmdFindInShownPage, "display", [this] {
        if (m_reading)
            m_reading->FindInContentView();
    });
}

} // namespace reading
