#pragma once
// A stored mail copied out of the program as a plain ".eml" file: a mail stored sealed is opened
// and written as its plain text, any other is copied byte for byte. An existing target is
// replaced only once the new file is whole.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/ListPane.h"
#include "store/ListSet.h"

namespace store {

// Writes the mail `mailPath` to `target`. Answers an empty text on success, else why the target
// was not written (the mail cannot be read, a sealed mail does not open, the target cannot be
// written); a failure leaves an old target as it was.
std::string ExportMailFile(const std::filesystem::path& mailPath, const std::filesystem::path& target,
                           const common::SecretBox& secrets);

// A mail or item written out, or why it was not.
struct ExportedMail {
    std::filesystem::path path;
    std::string error;
};

// Writes the mail `mailPath` into `folder` under a name made from `subject` (".eml"), numbered
// when the name is taken: a file of the folder is never replaced, also when it appears
// meanwhile. A sealed mail goes out as its plain text. A failed write leaves no file behind.
ExportedMail CopyMailForExport(const std::filesystem::path& mailPath, const std::filesystem::path& folder,
                               const std::string& subject, const common::SecretBox& secrets);

// One row to export: a received mail (named from its subject) or the record file of a drafts,
// sent or pending item, which becomes a whole mail through the caller's export.
struct ExportSource {
    std::string path;
    std::string subject;
    bool item = false;
};

// The rows of `pane` to export, in the order given: the received mails with the subject their
// row shows, the items of the drafts, sent and pending lists and the deleted items of the trash
// as records. Rows without a file, and the trash's deleted address entries and group lists, are
// left out.
std::vector<ExportSource> ExportSourcesOfRows(const ListSet& lists, const common::AccountTable& accounts,
                                              const ListPane& pane, const std::vector<int>& rows);

struct RowExportResult {
    int written = 0;
    std::vector<std::filesystem::path> files; // the files written, in the rows' order
    std::vector<std::string> failures;        // why each row that was not written was not
    bool cancelled = false;
};

// Writes `sources` into `folder` in their order. `exportItem` writes an item's record (unset:
// items fail); `cancel`, when set, stops the run before the next row; `onProgress` is told the
// count of rows handled so far.
RowExportResult ExportRows(const std::vector<ExportSource>& sources, const std::filesystem::path& folder,
                           const common::SecretBox& secrets,
                           const std::function<ExportedMail(const std::string& recordPath)>& exportItem,
                           const std::atomic<bool>* cancel = nullptr,
                           const std::function<void(int handled)>& onProgress = {});

} // namespace store
