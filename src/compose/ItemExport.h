#pragma once
// A stored draft, sent or pending item written out as a complete mail file, built exactly as the
// compose window builds it for sending: the folder copy of a moved item and the export of items
// go through it. The file appears under its name only once it is whole on disk and parses.

#include <filesystem>
#include <string>

#include "common/AppSettings.h"
#include "store/RowTransfer.h"

namespace common {
class SecretBox;
}

namespace compose {

struct ItemExportContext {
    const common::AppSettings& settings;
    std::filesystem::path dataFolder;
    const common::SecretBox* secrets = nullptr;
};

// Writes the item of `recordPath` into `folder`. With `startNumber` above 0 the file takes the
// first free name "%02d_00000000.eml" counting from it; with 0 a name made from the item's
// subject (".eml", numbered when taken). Never replaces a file. The result names the file, or
// says why none was written (the record cannot be read, the mail cannot be built, the folder
// cannot be written, the written mail does not read back whole).
store::ItemMailFile ExportItemFile(const std::string& recordPath, const std::filesystem::path& folder,
                                   int startNumber, const ItemExportContext& context);

} // namespace compose
