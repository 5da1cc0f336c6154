// velm-tool broadcast: a roster's send box mailed as the broadcast page's "送信" mails it, through
// the same run plan and send worker (resume journal and HTML log included), one line a row on
// standard output. Run again after a kill, it resumes: sent rows are not mailed again, and a row
// whose final "." went unanswered is reported "unsure" and not mailed again either.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "addressbook/AddressBookFolder.h"
#include "addressbook/BroadcastRosterAccount.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/BroadcastWorker.h"
#include "common/AtomicFile.h"
#include "compose/BroadcastRunPlan.h"
#include "store/FolderTable.h"
#include "transport/SendServerHost.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool broadcast [--tls-port N] [--timeout-ms N] [--interval-ms N] "
    "[--dry-run OUTDIR] [--timing] DATA_DIR ROSTER BODY\n"
    "ROSTER: a roster file of the broadcast folder, \"宛先ﾘｽﾄ\", a mail folder used as a roster by its "
    "name or by its \"doho.sdh\" path, a group list, or a send-box file\n";

// The bit of the data folder's broadcastFlags that turns on the honorific for the run plan.
constexpr uint32_t kFlagHonorific = 1;

// Filled by ParseOptions. positional holds what follows the options, expected to be DATA_DIR,
// ROSTER and BODY.
struct BroadcastOptions {
    int tlsPort = 465;
    // Replaced only by "--tls-port", which accepts values up to 65535.
    int timeoutMs = 0;
    std::optional<int> intervalMs; // none: the data folder's interval
    // Empty means real sending; a path means DryRunMailer writes the mails there.
    fs::path dryRun;
    bool timing = false;
    Arguments positional;
};

// Accepts only a whole decimal text from 0 through max, so "0" is allowed.
bool ParseCount(const std::string& text, int max, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 && value <= max;
}

// Options are read only up to the first argument not starting with "--". Anything after it, even
// "--timing", becomes positional and then fails the count of three. Every option but "--timing"
// takes the next argument as its value. An unknown option leaves ok false, so it gets the usage
// text.
bool ParseOptions(const Arguments& args, BroadcastOptions& options) {
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& option = args[i];
        if (option == "--timing") {
            options.timing = true;
            continue;
        }
        // An option that ends the argument list has no value to take.
        if (i + 1 == args.size()) {
            std::fputs(kUsage, stderr);
            return false;
        }
        const std::string& value = args[++i];
        bool ok = false;
        if (option == "--tls-port") {
            ok = ParsePositive(value, 65535, options.tlsPort);
        } else if (option == "--timeout-ms") {
            ok = ParseCount(value, 86400000, options.timeoutMs);
        } else if (option == "--interval-ms") {
            int ms = 0;
            ok = ParseCount(value, 86400000, ms);
            options.intervalMs = ms;
        } else if (option == "--dry-run") {
            options.dryRun = value;
            // An empty OUTDIR is refused, since an empty dryRun means sending for real.
            ok = !value.empty();
        }
        if (!ok) {
            std::fputs(kUsage, stderr);
            return false;
        }
    }
    options.positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

// No prompt: a password the settings do not hold is not asked for.
class NoPromptHost : public transport::SendServerHost {
public:
    // Every password request is answered as closed with an empty password.
    transport::PasswordAnswer AskPassword(const std::string&) override {
        return {transport::PasswordAnswer::kClosed, "", false};
    }
    // Typed passwords are never handed out, kept or stored.
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

// Writes each mail into a folder in place of sending it: "0001.eml" and on.
class DryRunMailer : public addressbook::BroadcastMailer {
public:
    explicit DryRunMailer(fs::path folder) : m_folder(std::move(folder)) {}
    // Makes the folder. An empty string means it is ready; otherwise the text names the folder
    // that could not be made.
    std::string Open() override {
        std::error_code ec;
        fs::create_directories(m_folder, ec);
        return fs::is_directory(m_folder, ec) ? std::string() : "cannot make " + m_folder.string();
    }
    Outcome Send(const addressbook::BroadcastMessage& message,
                 const std::function<bool()>& beforeDataEnd) override {
        char name[32];
        // The count grows before the journal step, so a mail refused by the journal still uses up
        // its number. "%04d" pads to four digits and widens past 9999.
        std::snprintf(name, sizeof name, "%04d.eml", ++m_count);
        // The journal step runs before the file is written, in the order a session calls it before
        // the final ".". If it fails, nothing is written and the result is kBroken.
        if (!beforeDataEnd())
            return {Result::kBroken, "the journal cannot be written"};
        if (!common::WriteFileAtomically(m_folder / name, message.bytes))
            return {Result::kBroken, "cannot write " + (m_folder / name).string()};
        return {Result::kSent, {}};
    }
    void Close() override {}
    void Cancel() override {}

private:
    fs::path m_folder;
    int m_count = 0;
};

// Where a run's time goes: building the mails, forcing the journal's entries to disk before each
// final ".", and the rest of each mail's session work.
struct BroadcastTimes {
    using Clock = std::chrono::steady_clock;
    Clock::duration formatting{};
    Clock::duration journal{};
    Clock::duration session{};

    void Print() const {
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        // session includes the journal's time, so it is printed less journal. For example, 500 ms
        // of sessions with 120 ms of journal prints session-ms 380.0.
        std::fprintf(stderr, "format-ms\t%.1f\njournal-ms\t%.1f\nsession-ms\t%.1f\n", ms(formatting),
                     ms(journal), ms(session - journal));
    }
};

// Times each mail's sending, and in it the journal's step before the final ".".
class TimedMailer : public addressbook::BroadcastMailer {
public:
    // Holds references only, so inner and times must outlive it; in RunBroadcast all three are
    // locals of the same scope.
    TimedMailer(addressbook::BroadcastMailer& inner, BroadcastTimes& times)
        : m_inner(inner), m_times(times) {}
    std::string Open() override { return m_inner.Open(); }
    Outcome Send(const addressbook::BroadcastMessage& message,
                 const std::function<bool()>& beforeDataEnd) override {
        const auto started = BroadcastTimes::Clock::now();
        // The worker's beforeDataEnd is wrapped so that only its own time is added to journal.
        const Outcome outcome = m_inner.Send(message, [&] {
            const auto noted = BroadcastTimes::Clock::now();
            const bool written = beforeDataEnd();
            m_times.journal += BroadcastTimes::Clock::now() - noted;
            return written;
        });
        // Measured around the whole inner Send, journal step included; Print takes the journal
        // back out.
        m_times.session += BroadcastTimes::Clock::now() - started;
        return outcome;
    }
    void Close() override { m_inner.Close(); }
    void Cancel() override { m_inner.Cancel(); }

private:
    addressbook::BroadcastMailer& m_inner;
    BroadcastTimes& m_times;
};

// One line a row: the address, its outcome and the reason.
class PrintedRows : public addressbook::BroadcastEvents {
public:
    void RowDone(const addressbook::BroadcastRowReport& report) override {
        // Indexed by the numeric value of report.result, so the words follow that enum's order.
        static const char* const kWords[] = {"sent", "failed", "unsure", "removed"};
        std::printf("%s\t%s", OneLine(report.row.address).c_str(), kWords[static_cast<int>(report.result)]);
        if (!report.text.empty())
            std::printf("\t%s", OneLine(report.text).c_str());
        std::printf("\n");
        // Flushed a row at a time, so rows already done show on a pipe or a file even if the run
        // is killed.
        std::fflush(stdout);
    }
};

// The mail folder marked as a roster that the broadcast page lists under `name`; none: null.
const store::ListPane* RosterFolderNamed(const store::FolderTable& folders, const std::string& name) {
    // The first in-use folder marked as a roster whose display name equals name wins.
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        if (folder && folder->inUse && folder->settings.broadcastRoster && folder->displayName == name)
            return folder;
    }
    return nullptr;
}

// The send box of ROSTER: a box file named directly, else as the page finds it for a roster
// file of the broadcast folder, the address list ("宛先ﾘｽﾄ"), a mail folder marked as a roster
// (by its name) or a group list.
fs::path SendBoxOf(DataStore& data, const std::string& roster) {
    // The tries run in this order: an existing ".sdh" or ".sdn" file, the literal "宛先ﾘｽﾄ", a file
    // of the broadcast folder, a roster mail folder, and last a group list. A name that is none of
    // these still goes to GetSendBoxPath as a group list.
    std::error_code ec;
    const fs::path asPath(roster);
    const std::string ext = asPath.extension().string();
    // With the error_code form, a failure of absolute yields an empty path, which RunBroadcast
    // treats as no send box.
    if ((ext == ".sdh" || ext == ".sdn") && fs::is_regular_file(asPath, ec))
        return fs::absolute(asPath, ec);
    using Kind = addressbook::RosterChoice::Kind;
    // Only the mail-folder case needs the folder table; the others are given an empty one.
    if (roster == "宛先ﾘｽﾄ")
        return addressbook::GetSendBoxPath(data.folder, {Kind::AddressList, roster, 0}, store::FolderTable());
    if (fs::is_regular_file(addressbook::BroadcastFolder(data.folder) / roster, ec))
        return addressbook::GetSendBoxPath(data.folder, {Kind::File, roster, 0}, store::FolderTable());
    // The lists and their pane settings are loaded only when no check above matched.
    store::ListSet lists;
    PrepareLists(data, lists);
    LoadAllPaneSettings(data, lists);
    if (const store::ListPane* folder = RosterFolderNamed(lists.folders(), roster))
        return addressbook::GetSendBoxPath(data.folder, {Kind::MailFolder, roster, folder->listId},
                                           lists.folders());
    return addressbook::GetSendBoxPath(data.folder, {Kind::GroupList, roster, 0}, store::FolderTable());
}

// Exits 2 for usage, a data path that is not a folder, or no send box. Exits 1 for a missing lock,
// a plan that cannot be made, missing attachments, or a run that neither completed nor found
// nothing to send.
int RunBroadcast(const Arguments& arguments) {
    BroadcastOptions options;
    if (!ParseOptions(arguments, options))
        return 2;
    const Arguments& args = options.positional;
    if (args.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    const fs::path box = SendBoxOf(store, args[1]);
    if (box.empty()) {
        std::fprintf(stderr, "no send box for the roster %s\n", args[1].c_str());
        return 2;
    }
    // BODY is first looked for in the broadcast body folder, else taken as a path of its own and
    // made absolute.
    fs::path body = addressbook::BroadcastBodyFolder(store.folder) / args[2];
    if (!fs::is_regular_file(body, ec))
        body = fs::absolute(args[2], ec);

    compose::BroadcastRunInput input;
    input.dataFolder = store.folder;
    input.box = box;
    input.bodyPath = body;
    input.rosterName = args[1];
    // A box named "doho.sdh" is taken as a mail folder's, so the account comes from that folder.
    // Every other roster, a broadcast-folder file included, asks RosterSendAccount with a
    // group-list choice.
    input.rosterAccount =
        box.filename() == "doho.sdh"
            ? addressbook::FolderSendAccount(box.parent_path(), store.settings.accounts, store.secrets)
            : addressbook::RosterSendAccount({addressbook::RosterChoice::Kind::GroupList, args[1], 0},
                                             store::FolderTable(), store.settings.accounts,
                                             addressbook::AddressBookFolder(store.folder));
    input.rosterIsFile = fs::is_regular_file(addressbook::BroadcastFolder(store.folder) / args[1], ec);
    // This is the data folder's interval, which "--interval-ms" can replace once the plan is made.
    input.intervalSeconds = store.settings.broadcastIntervalSeconds;
    input.honorific = (store.settings.broadcastFlags & kFlagHonorific) != 0;
    input.accounts = store.settings.accounts;
    input.mail = compose::MakeOutgoingMailSettings(store.settings, store.folder, &store.secrets);
    std::string errorText;
    // On failure, errorText holds the message printed below.
    std::optional<compose::BroadcastRunPlan> plan = compose::PlanBroadcastRun(input, errorText);
    if (!plan) {
        std::fprintf(stderr, "%s\n", errorText.c_str());
        return 1;
    }
    // No one to ask whether to send without them: nothing is sent.
    if (!plan->missingAttachments.empty()) {
        for (const std::string& file : plan->missingAttachments)
            std::fprintf(stderr, "missing attachment: %s\n", file.c_str());
        return 1;
    }
    // "--interval-ms" replaces the pace the plan took from the data folder's interval, and 0 is
    // kept as a zero pace.
    if (options.intervalMs)
        plan->settings.pace = std::chrono::milliseconds(*options.intervalMs);

    NoPromptHost host;
    std::unique_ptr<addressbook::BroadcastMailer> mailer;
    // timeoutMs is handed to the real mailer as milliseconds; the dry-run mailer takes no timeout.
    if (options.dryRun.empty())
        mailer = compose::MakeBroadcastMailer(*plan, host, options.tlsPort,
                                              std::chrono::milliseconds(options.timeoutMs));
    else
        mailer = std::make_unique<DryRunMailer>(options.dryRun);
    PrintedRows rows;
    BroadcastTimes times;
    // Built on every run, but handed to the worker only with "--timing".
    TimedMailer timedMailer(*mailer, times);
    addressbook::BroadcastMessageSource source = plan->MessageSource();
    if (options.timing) {
        // The plan's source is moved into the lambda and times is captured by reference. Both live
        // until worker.Run returns.
        source = [&times, inner = std::move(source)](const addressbook::BroadcastMessageRequest& request) {
            const auto started = BroadcastTimes::Clock::now();
            addressbook::BroadcastMessage message = inner(request);
            times.formatting += BroadcastTimes::Clock::now() - started;
            return message;
        };
    }
    addressbook::BroadcastWorker worker(
        plan->settings, options.timing ? static_cast<addressbook::BroadcastMailer&>(timedMailer) : *mailer,
        std::move(source), rows);
    const addressbook::BroadcastRunResult result = worker.Run();
    if (options.timing)
        times.Print();
    // A run with nothing to send exits 0, like a completed one.
    if (result.end == addressbook::BroadcastEnd::kCompleted ||
        result.end == addressbook::BroadcastEnd::kNothingToSend)
        return 0;
    // Any other end is printed as one line and exits 1.
    std::fprintf(stderr, "%s\n", OneLine(result.EndText()).c_str());
    return 1;
}

// The help text and RunBroadcast are registered under the name "broadcast".
const Command kBroadcast{
    "broadcast",
    "broadcast [--tls-port N] [--timeout-ms N] [--interval-ms N] [--dry-run OUTDIR] DATA_DIR ROSTER BODY   "
    "mail ROSTER's send box as it stands (ROSTER: a roster file of the broadcast folder, \"宛先ﾘｽﾄ\", the "
    "name of a mail folder used as a roster, a group list, or a send-box file such as a mail folder's "
    "\"doho.sdh\") with the body file BODY (of Doho/Text, or a path), as the broadcast page's "
    "send does, journal and log included; prints one line a row: the address, \"sent\", \"failed\" (with "
    "the reason), \"unsure\" (the final \".\" went unanswered; not sent again) or \"removed\". Rerun after a "
    "kill, it resumes. --interval-ms: the pause from one mail's start to the next in place of the data "
    "folder's interval (0: none); --dry-run: each mail written into OUTDIR in place of sending; --timing: "
    "the time spent building the mails, forcing the journal to disk and in the rest of the sessions' work, "
    "on standard error",
    RunBroadcast};

} // namespace
} // namespace tool
