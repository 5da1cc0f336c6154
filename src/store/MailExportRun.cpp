/*
 * Exports mails one by one into a folder through ExportMailFile. Each file name is chosen from the
 * mail's subject, and the results are counted in a MailExportRun. MailExportReport turns such a
 * run into the message text.
 */
#include "store/MailExportRun.h"

#include <set>
#include <system_error>

#include "common/MailItem.h"
#include "store/MailExport.h"

namespace store {

namespace fs = std::filesystem;

MailExportRun ExportMailsToFolder(const std::vector<std::string>& mailPaths,
                                  const std::vector<std::string>& subjects, const fs::path& folder,
                                  const common::SecretBox& secrets, const std::function<bool()>& askReplace) {
    MailExportRun run;
    std::set<fs::path> taken; // the names this run wrote or tried
    std::error_code ec;
    for (std::size_t i = 0; i < mailPaths.size(); ++i) {
        if (mailPaths[i].empty())
            continue;
        // A subjects list shorter than mailPaths gives the remaining mails an empty subject.
        const std::string subject = i < subjects.size() ? subjects[i] : std::string();
        fs::path target = folder / common::MakeMailFileName(subject, {}, "eml", "");
        // Two mails of one subject both go out: the second never replaces the first.
        if (!taken.insert(target).second) {
            target = common::MakeMailFileName(subject, folder, "eml", "");
            taken.insert(target);
        } else if (askReplace && fs::exists(fs::symlink_status(target, ec)) && !askReplace()) {
            run.cancelled = true;
            // Cancel stops at this mail. It and every later mail are neither written nor listed as
            // failures.
            break;
        }
        const std::string error = store::ExportMailFile(mailPaths[i], target, secrets);
        if (error.empty())
            ++run.written;
        else
            run.failures.push_back(error);
    }
    return run;
}

std::string MailExportReport(const MailExportRun& run) {
    std::string text = std::to_string(run.written) + " 件のメールを書き出しました。書き出せなかったもの:";
    for (const std::string& failure : run.failures)
        text += "\n" + failure;
    return text;
}

} // namespace store
