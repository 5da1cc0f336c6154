#pragma once
// The selected mails written into one folder as ".eml" files named from their subjects, as the
// desktop export does: sealed mails go plain, a second mail of one name gets a number instead of
// replacing the first, and every file that could not be written is told with the count written.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/SecretBox.h"

namespace store {

struct MailExportRun {
    int written = 0;
    std::vector<std::string> failures; // why each mail that was not written was not
    bool cancelled = false;            // the replace question was answered with Cancel
};

// Writes `mailPaths` (with their rows' `subjects`, same order) into `folder`. A file of the name
// that this run did not write is replaced only when `askReplace` answers true; a false answer
// stops the run there. Unset: replaced without a question.
MailExportRun ExportMailsToFolder(const std::vector<std::string>& mailPaths,
                                  const std::vector<std::string>& subjects,
                                  const std::filesystem::path& folder, const common::SecretBox& secrets,
                                  const std::function<bool()>& askReplace);

// The report of a run with failures: "%d 件のメールを書き出しました。" and each failure.
std::string MailExportReport(const MailExportRun& run);

} // namespace store
