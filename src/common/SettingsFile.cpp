/*
 * Maps each key of the two settings files onto a field of AppSettings through a list of bindings
 * that iniFileBindings and iniFilevBindings build afresh for every load or save. LoadSettings
 * reads each file's CP932 lines, looks each key up in that list and lets readLine parse the value
 * by the binding's kind, then moves the used account slots to the front; lines with unknown keys
 * are ignored. Saving walks the same list in order, and writeBinding turns each field back into a
 * "Key=value" CR-LF line. SaveSettings converts both texts to CP932 and writes IniFile.txt before
 * IniFilev.txt. A ReadState shared by both files of one load carries the version check.
 */
#include "common/SettingsFile.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "common/AtomicFile.h"
#include "common/SecretBox.h"
#include "common/SettingLine.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "platform/ProfileValues.h"

namespace common {
namespace {

// How a binding's value is parsed on reading and formatted on writing; readLine and writeBinding
// each switch over every kind.
enum class Kind {
    Number,          // "%d"
    Word,            // a 32-bit option word, written as "%d" of its bits
    Sequence,        // the one-byte name counter; the low byte of the number is kept
    Text,            // written even when empty
    TextSkipEmpty,   // not written when empty
    Path,            // a path; not written when empty; a drive-letter path is mapped on reading
    Password,        // sealed; written only when passwords are asked for
    StartupPassword, // a salted hash; not written when empty
    Numbers,         // `count` blank-separated numbers
    FontNumbers,     // height, character set, weight and italic of a font
    LastCondition,   // ten numbers, the third always 0
    DisplayItem,     // order and show state of a catalogue entry
    ReadOnlyText,    // read, never written
    ReadOnlyNumber,
    Version,
    ComputerName,
};

// One key of a settings file and the field it fills. The same list drives reading and writing,
// so the order of lines written and the keys read can never drift apart.
struct Binding {
    std::string key;
    Kind kind;
    // Number and ReadOnlyNumber bindings point at one int; Numbers and LastCondition point at the
    // first of `count` ints.
    int* number = nullptr;
    // Used only by Word bindings, which store the bits of the parsed 32-bit number.
    uint32_t* word = nullptr;
    std::string* text = nullptr;
    // How many ints `number` points at; 0 for every other kind.
    int count = 0;
    CDisplayItem* item = nullptr;
    FontSetting* font = nullptr;
    // Cleared by writeOnlyIf or skipWritingFrom. Reading ignores it, so a key that is not written
    // is still read when a file holds it.
    bool write = true;
    SequenceCounter* sequence = nullptr;
};

// Builds a per-slot key with the index in at least two digits: indexed("SrvIdent", 3) gives
// "SrvIdent03", and index 12 gives "SrvIdent12".
std::string indexed(const char* prefix, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%02d", prefix, index);
    return buffer;
}

// Collects bindings in write order. Each helper fills only the pointer its kind uses and leaves
// the others null. The pointers refer to fields of the AppSettings given to the builder, so a list
// must not outlive those settings.
class BindingList {
public:
    explicit BindingList(size_t expected) { m_bindings.reserve(expected); }
    void number(std::string key, int& field) { add({std::move(key), Kind::Number, &field}); }
    void word(std::string key, uint32_t& field) { add({std::move(key), Kind::Word, nullptr, &field}); }
    void sequence(std::string key, SequenceCounter& field) {
        Binding binding{std::move(key), Kind::Sequence};
        binding.sequence = &field;
        add(std::move(binding));
    }
    void text(std::string key, std::string& field, Kind kind = Kind::Text) {
        add({std::move(key), kind, nullptr, nullptr, &field});
    }
    void numbers(std::string key, int* fields, int count, Kind kind = Kind::Numbers) {
        add({std::move(key), kind, fields, nullptr, nullptr, count});
    }
    void displayItem(std::string key, CDisplayItem& item) {
        add({std::move(key), Kind::DisplayItem, nullptr, nullptr, nullptr, 0, &item});
    }
    void fontNumbers(std::string key, FontSetting& font) {
        Binding binding{std::move(key), Kind::FontNumbers};
        binding.font = &font;
        add(std::move(binding));
    }
    // Used for Version, which points at no field: reading sets the ReadState flags, and writing
    // emits kProgramVersion.
    void special(std::string key, Kind kind) { add({std::move(key), kind}); }
    void readOnlyNumber(std::string key, int& field) { add({std::move(key), Kind::ReadOnlyNumber, &field}); }
    void readOnlyText(std::string key, std::string& field) {
        add({std::move(key), Kind::ReadOnlyText, nullptr, nullptr, &field});
    }
    // The last binding added is written only when `condition` holds.
    void writeOnlyIf(bool condition) { m_bindings.back().write = condition; }
    // The bindings from `first` on are not written (a free account slot).
    void skipWritingFrom(size_t first) {
        for (size_t i = first; i < m_bindings.size(); ++i)
            m_bindings[i].write = false;
    }
    size_t size() const { return m_bindings.size(); }

    const std::vector<Binding>& bindings() const { return m_bindings; }

private:
    void add(Binding binding) { m_bindings.push_back(std::move(binding)); }
    std::vector<Binding> m_bindings;
};

// The keys of "IniFile.txt" in the order they are written.
BindingList iniFileBindings(AppSettings& s) {
    // The reserve is only a capacity estimate: 19 keys per account slot, two per spam condition,
    // one per exemption, plus room for the single keys. The vector grows past it if needed.
    BindingList list(48 + 2 * kConditionCount + kExemptionCount + 19 * kAccountCount);
    // Ver is written first. On reading, its value is compared with kProgramVersion.
    list.special("Ver", Kind::Version);
    list.number("FirstStart", s.runCount);
    // The counter keeps only the low byte, so a stored 300 reads back as 44.
    list.sequence("SeqNo", s.sequenceNumber);
    list.word("SyFlag", s.syncFlags);
    list.number("SyKind", s.syncKind);
    list.number("Interval", s.checkIntervalMinutes);
    list.number("ARead", s.readDelaySeconds);
    list.word("BpFlag2", s.optionsWord2);
    list.word("BpFlag", s.optionsWord);
    list.number("AutDelDust", s.autoDeleteTrashDays);
    list.number("AutDelSpam", s.autoDeleteJunkDays);
    list.number("AutBackup", s.autoBackup);
    list.word("GoFlag", s.takeOutFlags);
    // Path keys are left out when empty, and on reading they are passed through MapStoredPath with
    // the data folder.
    list.text("GoDir", s.takeOutFolder, Kind::Path);
    list.word("BackFlag", s.bringBackFlags);
    list.number("AutoCol", s.wrapColumn);
    list.text("BackDir", s.bringBackFolder, Kind::Path);
    list.text("BackupDir", s.backupFolder, Kind::Path);
    list.text("Editor", s.editor, Kind::Path);
    list.text("FindWord", s.searchWord, Kind::TextSkipEmpty);
    list.text("EditorPara", s.editorParameters, Kind::TextSkipEmpty);
    list.text("WindowsMailDir", s.otherMailStoreDir, Kind::Path);
    list.text("RcvSound", s.newMailSound, Kind::Path);
    // Read into computerName like plain text, but written from the caller's computerName argument
    // rather than from this field.
    list.text("ComputerName", s.computerName, Kind::ComputerName);
    list.text("MaxDsp", s.startupPassword, Kind::StartupPassword);
    list.text("BpResp", s.honorific, Kind::TextSkipEmpty);
    list.number("SigDefault", s.signatureDefault);
    list.number("SigQuotes", s.signatureQuotes);
    list.number("DohoInterval", s.broadcastIntervalSeconds);
    list.word("SpamFlag", s.spamRules.flagWord);
    // Both keys of a spam condition are written only when its keyword is non-empty. `used` is
    // taken when the list is built, which happens afresh for every load and save.
    for (int i = 0; i < kConditionCount; ++i) {
        bool used = !s.spamRules.keywords[i].empty();
        list.number(indexed("SpamKeyFlag", i), s.spamRules.flags[i]);
        list.writeOnlyIf(used);
        list.text(indexed("SpamKey", i), s.spamRules.keywords[i]);
        list.writeOnlyIf(used);
    }
    list.text("NoSpamFrom", s.spamExemptions.fromText, Kind::TextSkipEmpty);
    list.text("NoSpamTo", s.spamExemptions.toText, Kind::TextSkipEmpty);
    list.text("NoSpamCc", s.spamExemptions.ccText, Kind::TextSkipEmpty);
    // Exemption keywords are plain Text, so an empty one is still written as "NoSpamKeyNN=".
    for (int i = 0; i < kExemptionCount; ++i)
        list.text(indexed("NoSpamKey", i), s.spamExemptions.keywords[i]);
    for (int i = 0; i < kAccountCount; ++i) {
        CMailAccount& a = s.accounts[i];
        // `first` marks where this slot's 19 bindings begin, so that all of an unused slot's keys
        // can be dropped from writing. They are still read.
        size_t first = list.size();
        list.text(indexed("SrvIdent", i), a.identName);
        list.number(indexed("SvrDelDay", i), a.serverDeleteDays);
        list.text(indexed("SvrPopName", i), a.popServer);
        list.text(indexed("SvrSmtpName", i), a.smtpServer);
        list.text(indexed("SvrPopAcc", i), a.popAccount);
        list.text(indexed("SvrPopPass", i), a.popPassword, Kind::Password);
        list.text(indexed("SvrSmtpPass", i), a.smtpPassword, Kind::Password);
        list.number(indexed("SvrPopPort", i), a.popPort);
        list.number(indexed("SvrSmtpPort", i), a.smtpPort);
        list.word(indexed("SrvFlag", i), a.options);
        list.text(indexed("SrvName", i), a.senderName);
        list.text(indexed("SrvMail", i), a.senderAddress);
        list.text(indexed("SrvReply", i), a.replyAddress);
        list.text(indexed("AuthServer", i), a.authServer);
        list.text(indexed("AuthAcc", i), a.authAccount);
        list.word(indexed("AuthKind", i), a.authKind);
        list.number(indexed("AuthPortNo", i), a.authPort);
        list.number(indexed("SrvSignNo", i), a.signatureNumber);
        list.text(indexed("SrvFolder", i), a.receiveFolder);
        if (!a.IsInUse())
            list.skipWritingFrom(first);
    }
    // These five keys are only read. writeBinding skips them, and the file is rewritten whole, so
    // a save leaves them out of it.
    list.readOnlyText("ImageFol", s.syncImageFolder);
    list.readOnlyText("PspSyncfol", s.syncFolder);
    list.readOnlyText("Syncext", s.syncExtension);
    list.readOnlyNumber("SyMaxcntiPod", s.syncMaxCountPlayer);
    list.readOnlyNumber("SyMaxcntPsp", s.syncMaxCountHandheld);
    return list;
}

// Each font takes two keys: the numbers under `key` and the face name under `key` + "f", for
// example "Fontm" and "Fontmf".
void addFont(BindingList& list, const char* key, FontSetting& font) {
    list.fontNumbers(key, font);
    list.text(std::string(key) + "f", font.face, Kind::TextSkipEmpty);
}

// The keys of "IniFilev.txt" in the order they are written.
BindingList iniFilevBindings(AppSettings& s) {
    BindingList list(32 + DisplayItemCatalogue::kTableCount * DisplayItemCatalogue::kEntryCount);
    // LastCond holds ten numbers, and its third is always written as 0.
    list.numbers("LastCond", s.lastCondition.data(), 10, Kind::LastCondition);
    addFont(list, "Fontm", s.mailFont);
    addFont(list, "Fontl", s.listFont);
    addFont(list, "Fontw", s.windowFont);
    list.number("SMDFont", s.composeFontChoice);
    list.number("SrvNo", s.defaultAccountIndex);
    list.text("WebHome", s.webHomeUrl, Kind::TextSkipEmpty);
    list.text("WebHomeName", s.webHomeName, Kind::TextSkipEmpty);
    list.text("WebHomeIconUrl", s.webHomeIconUrl, Kind::TextSkipEmpty);
    list.numbers("MeiboRect", s.pickerRect.data(), 4);
    list.numbers("MeiboRect2", s.pickerRect2.data(), 4);
    list.numbers("PrevRect", s.previewRect.data(), 4);
    list.numbers("KeitaiRect", s.phonePreviewRect.data(), 4);
    list.numbers("WindowPos", s.windowPos.data(), 10);
    list.numbers("DSign", s.signOptions.data(), 4);
    list.text("LastDohoMeibo", s.lastBroadcastRoster, Kind::TextSkipEmpty);
    list.text("LastDohoText", s.lastBroadcastText, Kind::TextSkipEmpty);
    list.text("LastDohoFolder", s.lastBroadcastFolder, Kind::TextSkipEmpty);
    list.word("DohoFlag", s.broadcastFlags);
    // Display items are written table by table in kSettingsOrder. Each key is the table's prefix
    // followed by the two-digit entry index.
    for (int table : DisplayItemCatalogue::kSettingsOrder) {
        const char* prefix = DisplayItemCatalogue::SettingsKeyPrefix(table);
        for (int n = 0; n < DisplayItemCatalogue::kEntryCount; ++n)
            list.displayItem(indexed(prefix, n), s.displayItems.Entry(table, n));
    }
    return list;
}

// The same test MatchSettingLine applies: an empty value, or one starting with "(null)", leaves
// the field untouched, so its earlier value stays.
bool takesText(std::string_view value) {
    return !value.empty() && value.substr(0, 6) != "(null)";
}

// Seeds the parse buffer with the current values, so numbers missing from the end of a line keep
// the field's old value. For example, "5" for a DisplayItem sets order to 5 and leaves show as it
// was.
void readComposite(const Binding& b, std::string_view value) {
    if (b.kind == Kind::DisplayItem) {
        int values[2] = {b.item->order, b.item->show};
        ParseSettingNumbers(value, values, 2);
        b.item->order = values[0];
        b.item->show = values[1];
        return;
    }
    if (b.kind == Kind::FontNumbers) {
        FontSetting& f = *b.font;
        int values[4] = {f.height, f.charset, f.weight, f.italic};
        ParseSettingNumbers(value, values, 4);
        f.height = values[0];
        f.charset = values[1];
        f.weight = values[2];
        f.italic = values[3];
        return;
    }
    // The generic path serves Numbers and LastCondition bindings; in the lists here those hold 4
    // or 10 ints.
    int values[10];
    int count = b.count;
    for (int i = 0; i < count; ++i)
        values[i] = b.number[i];
    ParseSettingNumbers(value, values, count);
    for (int i = 0; i < count; ++i) {
        if (b.kind == Kind::LastCondition && i == 2)
            continue; // only ever written as 0
        b.number[i] = values[i];
    }
}

// Shared by both files of one load. Only a Ver line sets versionSeen and otherVersion, and only
// IniFile.txt's list binds Ver.
struct ReadState {
    const SecretBox& secrets;
    const std::filesystem::path& dataFolder;
    bool versionSeen = false;
    bool otherVersion = false;
};

// Number kinds are always stored, as 0 when the value has no digits. Text kinds keep their old
// value when the value is empty or "(null)".
void readLine(const Binding& b, std::string_view value, ReadState& state) {
    switch (b.kind) {
    case Kind::Number:
    case Kind::ReadOnlyNumber:
        *b.number = ParseSettingNumber(value);
        break;
    case Kind::Sequence:
        b.sequence->Set(ParseSettingNumber(value));
        break;
    case Kind::Word:
        *b.word = static_cast<uint32_t>(ParseSettingNumber(value));
        break;
    case Kind::Text:
    case Kind::TextSkipEmpty:
    case Kind::ReadOnlyText:
    case Kind::ComputerName:
        if (takesText(value))
            *b.text = std::string(value);
        break;
    case Kind::Path:
        if (takesText(value))
            *b.text = MapStoredPath(value, state.dataFolder);
        break;
    case Kind::Password:
        if (takesText(value))
            *b.text = state.secrets.ScramblePassword(value, 0);
        break;
    case Kind::StartupPassword:
        if (takesText(value)) {
            // A password typed into the file by hand is hashed; when it cannot be, it is kept as
            // it stands rather than lost, which would open the start to anyone.
            std::string hashed =
                IsStartupPasswordHash(value) ? std::string(value) : HashStartupPassword(value);
            *b.text = hashed.empty() ? std::string(value) : std::move(hashed);
        }
        break;
    case Kind::Numbers:
    case Kind::FontNumbers:
    case Kind::LastCondition:
    case Kind::DisplayItem:
        readComposite(b, value);
        break;
    case Kind::Version:
        if (takesText(value)) {
            state.versionSeen = true;
            // Any readable Ver that differs from kProgramVersion, ignoring case, marks the
            // settings as written by another version. A file without Ver leaves otherVersion
            // false.
            state.otherVersion = !EqualsNoCase(value, kProgramVersion);
        }
        break;
    }
}

// The string_view keys point into the bindings, which the caller's list keeps alive for the whole
// call. The key is everything before the first '=', so a value may itself contain '='. Lines
// without '=' or with unknown keys are skipped. A repeated key is parsed again, so a later line is
// applied over an earlier one.
void readFile(const std::string& bytes, const BindingList& list, ReadState& state) {
    std::unordered_map<std::string_view, const Binding*> byKey;
    byKey.reserve(list.bindings().size() * 2);
    for (const Binding& b : list.bindings())
        byKey.emplace(b.key, &b);
    for (const std::string& line : ReadCp932Lines(bytes)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        auto it = byKey.find(std::string_view(line).substr(0, eq));
        if (it != byKey.end())
            readLine(*it->second, std::string_view(line).substr(eq + 1), state);
    }
}

// Moves the used account slots to the front in slot order; the slots behind them start afresh, so
// a new account never inherits another account's leftovers.
void packAccounts(AccountTable& accounts) {
    // `packed` starts with default slots, so used slots 0, 2 and 5 become 0, 1 and 2, and slots 3
    // onward hold defaults. The moved-from originals are discarded when `accounts` is replaced.
    AccountTable packed;
    int next = 0;
    for (CMailAccount& account : accounts) {
        if (account.IsInUse())
            packed[next++] = std::move(account);
    }
    accounts = std::move(packed);
}

// The value is appended as given; callers pass text through OneLine so that a value cannot add
// lines.
void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out += '=';
    out.append(value);
    out += "\r\n";
}

// Numbers are joined by single blanks: {1, -2, 30} gives "1 -2 30", the form ParseSettingNumbers
// reads back.
void appendNumbers(std::string& out, std::string_view key, const int* values, int count) {
    std::string joined;
    for (int i = 0; i < count; ++i) {
        if (i)
            joined += ' ';
        joined += std::to_string(values[i]);
    }
    appendLine(out, key, joined);
}

// FormatIniFilev passes an empty context. Its list has no Password or ComputerName bindings, and
// those are the only kinds that use secrets or computerName.
struct WriteContext {
    const SecretBox* secrets = nullptr;
    bool withPasswords = true;
    const std::string* computerName = nullptr;
};

void writeBinding(std::string& out, const Binding& b, const WriteContext& ctx) {
    // A binding that is not written leaves no line at all, so a later load keeps whatever value
    // the field already holds.
    if (!b.write)
        return;
    switch (b.kind) {
    case Kind::Number:
        appendLine(out, b.key, std::to_string(*b.number));
        break;
    case Kind::Sequence:
        appendLine(out, b.key, std::to_string(b.sequence->Value()));
        break;
    case Kind::Word:
        // Written as a signed value, so a word with bit 31 set shows as negative, matching the
        // "%d" form the reader expects.
        appendLine(out, b.key, std::to_string(static_cast<int32_t>(*b.word)));
        break;
    case Kind::Text:
        appendLine(out, b.key, OneLine(*b.text));
        break;
    case Kind::TextSkipEmpty:
    case Kind::Path:
        if (!b.text->empty())
            appendLine(out, b.key, OneLine(*b.text));
        break;
    case Kind::Password:
        // Without passwords the key is left out, so the file holds no password for the account.
        if (ctx.withPasswords)
            appendLine(out, b.key, ctx.secrets->ScramblePassword(*b.text, 1));
        break;
    case Kind::StartupPassword:
        // A value not yet in hash form is hashed on the way out; one already hashed is written
        // unchanged.
        if (!b.text->empty())
            appendLine(out, b.key, IsStartupPasswordHash(*b.text) ? *b.text : HashStartupPassword(*b.text));
        break;
    case Kind::Numbers:
        appendNumbers(out, b.key, b.number, b.count);
        break;
    case Kind::FontNumbers: {
        int values[4] = {b.font->height, b.font->charset, b.font->weight, b.font->italic};
        appendNumbers(out, b.key, values, 4);
        break;
    }
    case Kind::LastCondition: {
        int values[10];
        for (int i = 0; i < 10; ++i)
            values[i] = i == 2 ? 0 : b.number[i];
        appendNumbers(out, b.key, values, 10);
        break;
    }
    case Kind::DisplayItem: {
        int values[2] = {b.item->order, b.item->show};
        appendNumbers(out, b.key, values, 2);
        break;
    }
    case Kind::Version:
        // Always the running version, so every save marks both files as this version's.
        appendLine(out, b.key, kProgramVersion);
        break;
    case Kind::ComputerName:
        // Taken from the context, not from the stored field, so each save records the current
        // machine's name.
        appendLine(out, b.key, OneLine(*ctx.computerName));
        break;
    case Kind::ReadOnlyText:
    case Kind::ReadOnlyNumber:
        break;
    }
}

// The reserve is an estimate of about 24 bytes per line; the string grows past it if needed.
std::string formatBindings(const BindingList& list, const WriteContext& ctx) {
    std::string out;
    out.reserve(list.bindings().size() * 24);
    for (const Binding& b : list.bindings())
        writeBinding(out, b, ctx);
    return out;
}

} // namespace

// Kinds 0 and 2 name IniFile.txt, and every other kind names IniFilev.txt. Kinds 2 and up return
// only the bare name, so kind 1 gives dataFolder/IniFilev.txt and kind 3 gives "IniFilev.txt".
std::string GetSettingsFilePath(int kind, const std::filesystem::path& dataFolder) {
    const char* name = (kind == 0 || kind == 2) ? "IniFile.txt" : "IniFilev.txt";
    if (kind >= 2)
        return name;
    return (dataFolder / name).string();
}

SettingsLoadResult LoadSettings(const std::filesystem::path& dataFolder, AppSettings& settings,
                                const SecretBox& secrets) {
    SettingsLoadResult result;
    ReadState state{secrets, dataFolder};
    if (auto bytes = ReadFileBytes(GetSettingsFilePath(0, dataFolder))) {
        result.settingsFound = true;
        // IniFile.txt is read first and its accounts are packed before IniFilev.txt is read.
        // otherVersion comes only from this file.
        readFile(*bytes, iniFileBindings(settings), state);
        packAccounts(settings.accounts);
        result.otherVersion = state.otherVersion;
    }
    // IniFilev.txt is read even when IniFile.txt is missing; whether it exists does not change the
    // result.
    if (auto bytes = ReadFileBytes(GetSettingsFilePath(1, dataFolder)))
        readFile(*bytes, iniFilevBindings(settings), state);
    return result;
}

std::string FormatIniFile(const AppSettings& settings, const SecretBox& secrets, bool withPasswords,
                          const std::string& computerName) {
    // The binding list takes fields by reference for reading; writing only reads them.
    auto& fields = const_cast<AppSettings&>(settings);
    // The bindings are built for this call, so the write-only-if choices follow the settings as
    // they are now.
    return formatBindings(iniFileBindings(fields), {&secrets, withPasswords, &computerName});
}

std::string FormatIniFilev(const AppSettings& settings) {
    auto& fields = const_cast<AppSettings&>(settings);
    return formatBindings(iniFilevBindings(fields), {});
}

SettingsSaveResult SaveSettings(const std::filesystem::path& dataFolder, const AppSettings& settings,
                                const SecretBox& secrets, bool withPasswords, const std::string& computerName,
                                platform::ProfileValues* profile) {
    // The first account's guard word is checked before anything is written. A mismatch returns
    // DataDamaged with both files untouched.
    if (settings.accounts[0].guardWord != kAccountGuardWord)
        return SettingsSaveResult::DataDamaged;
    std::string ini = FormatIniFile(settings, secrets, withPasswords, computerName);
    // Each file is converted to CP932 and handed whole to WriteFileAtomically. A failure on
    // IniFile.txt stops before IniFilev.txt. A failure on IniFilev.txt leaves the newly written
    // IniFile.txt in place.
    if (!WriteFileAtomically(GetSettingsFilePath(0, dataFolder), platform::Utf8ToCp932(ini)))
        return SettingsSaveResult::IniFileFailed;
    if (!WriteFileAtomically(GetSettingsFilePath(1, dataFolder),
                             platform::Utf8ToCp932(FormatIniFilev(settings))))
        return SettingsSaveResult::IniFilevFailed;
    // The profile values are written only after both files were saved, and Sync is called once
    // after all three.
    if (profile) {
        profile->WriteInt(kProfileSection, "Style", settings.colorStyle);
        profile->WriteString(kProfileSection, "Start", dataFolder.string());
        profile->WriteString(kProfileSection, "Version", kProgramVersion);
        profile->Sync();
    }
    return SettingsSaveResult::Saved;
}

// Maps a result to the text shown to the user. Saved, and any value not listed, give an empty
// string.
const char* SettingsSaveMessage(SettingsSaveResult result) {
    switch (result) {
    case SettingsSaveResult::Saved:
        return "";
    case SettingsSaveResult::DataDamaged:
        return "設定のデータ異常です";
    case SettingsSaveResult::IniFileFailed:
        return "設定の保存に失敗しました、環境を変えて起動してください";
    case SettingsSaveResult::IniFilevFailed:
        return "設定の保存に失敗しました、環境を変えて再度行ってください";
    }
    return "";
}

} // namespace common
