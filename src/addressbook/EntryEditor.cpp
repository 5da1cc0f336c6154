/*
 * Opens the entry editor in one of three modes and turns each press of OK into a save result. Each
 * factory sets the fields the editor opens with in m_stored. SaveEntry first fills in the typed
 * fields the same way, then compares them with m_stored and checks the address. In add and change
 * modes it builds a copy of the entry and hands it to the writer. Only a successful write updates
 * the caller's entry, m_written and m_stored.
 */
#include "addressbook/EntryEditor.h"

#include <algorithm>

#include "addressbook/VCardFile.h"
#include "common/PersonName.h"

namespace addressbook {

namespace {

// An empty display name takes the recipient name, then the address.
void FillDisplayName(EntryFields& fields) {
    if (fields.displayName.empty())
        fields.displayName = !fields.recipientName.empty() ? fields.recipientName : fields.address;
}

} // namespace

EntryWriter EntryFileWriter(const std::filesystem::path& bookFolder) {
    // The folder is captured by value, so the writer does not depend on the caller's path object
    // staying alive.
    return [bookFolder](CAddressEntry& entry) {
        return WriteVCardItem(entry, bookFolder) == VCardWriteResult::Written;
    };
}

EntryEditor::EntryEditor(EntryEditMode mode, EntryWriter write) : m_mode(mode), m_write(std::move(write)) {}

EntryEditor EntryEditor::ForNewEntry(const AddressEntryDefaults& defaults, EntryWriter write) {
    EntryEditor editor(EntryEditMode::kAdd, std::move(write));
    editor.m_defaults = defaults;
    return editor;
}

EntryEditor EntryEditor::ForEntry(CAddressEntry& entry, EntryWriter write) {
    EntryEditor editor(EntryEditMode::kChange, std::move(write));
    editor.m_entry = &entry;
    // Until a save succeeds, written() returns the card as it was read.
    editor.m_written = entry;
    // The card's own display name is shown and kept; only a card without one shows its name parts.
    std::string shown = entry.displayName;
    if (shown.empty()) {
        shown = entry.familyName;
        if (!entry.givenName.empty())
            shown += (shown.empty() ? "" : " ") + entry.givenName;
    }
    // The values are in EntryFields order: display name, address, recipient name, account and
    // note.
    editor.m_stored = {shown, entry.address, entry.recipientName, entry.sendAccount, entry.note};
    return editor;
}

EntryEditor EntryEditor::ForMember(const std::vector<GroupMember>& members, int row) {
    // Member mode gets no writer, because the caller writes the group list.
    EntryEditor editor(EntryEditMode::kMember, {});
    for (size_t i = 0; i < members.size(); ++i) {
        // A row outside the members stores nothing: the fields open empty and every member's
        // address counts as another's.
        if (static_cast<int>(i) == row)
            editor.m_stored = {"", members[i].address, members[i].recipientName, "", ""};
        else
            editor.m_otherAddresses.push_back(members[i].address);
    }
    // The display name is filled the same way SaveEntry fills the typed fields, so an untouched
    // member compares equal.
    FillDisplayName(editor.m_stored);
    return editor;
}

std::string EntryEditor::OpeningAddress() const {
    // An entry without an address opens its recipient name in the address field, and
    // OpeningRecipient then leaves the recipient field empty.
    return m_stored.address.empty() ? m_stored.recipientName : m_stored.address;
}

std::string EntryEditor::OpeningRecipient() const {
    return m_stored.address.empty() ? std::string() : m_stored.recipientName;
}

EntrySaveResult EntryEditor::SaveEntry(EntryFields typed) {
    if (m_mode == EntryEditMode::kMember) {
        // A member has no display name, account or note of its own.
        typed.displayName.clear();
        // The account and note are copied from the stored values, and the display name is rebuilt
        // as ForMember built it, so none of them can make the fields differ.
        typed.sendAccount = m_stored.sendAccount;
        typed.note = m_stored.note;
    } else if (typed.sendAccount.empty()) {
        typed.sendAccount = m_stored.sendAccount;
    }
    FillDisplayName(typed);
    // The comparison runs after the fallbacks, so untouched fields give kUnchanged even when the
    // stored display name was itself a fallback.
    if (typed == m_stored)
        return {EntrySaveResult::kUnchanged, {}};
    // This check comes after the unchanged check, so pressing OK on an untouched entry without an
    // address is not refused.
    if (typed.address.empty())
        return {EntrySaveResult::kRefused, std::string(kAddressRequiredText)};
    if (m_mode == EntryEditMode::kMember) {
        // Addresses are compared byte for byte, with no trimming or case folding.
        if (std::find(m_otherAddresses.begin(), m_otherAddresses.end(), typed.address) !=
            m_otherAddresses.end())
            return {EntrySaveResult::kRefused, std::string(kMemberExistsText)};
        m_stored = std::move(typed);
        return {EntrySaveResult::kSaved, {}};
    }

    // The record is a copy until the write succeeds: a failed save leaves the caller's entry and
    // the stored values as they were.
    CAddressEntry record;
    if (m_mode == EntryEditMode::kChange) {
        record = *m_entry;
        record.state = kEntryStateRewrite;
    } else {
        ResetAddressEntry(record, m_defaults);
        record.state = kEntryStateNew;
    }
    record.displayName = typed.displayName;
    // The name parts follow a display name the user typed; an unchanged one keeps the card's own.
    if (m_mode == EntryEditMode::kAdd || typed.displayName != m_stored.displayName) {
        common::PersonName parts = common::SplitPersonName(typed.displayName);
        record.familyName = std::move(parts.family);
        record.givenName = std::move(parts.given);
    }
    record.recipientName = typed.recipientName;
    record.sendAccount = typed.sendAccount;
    record.address = typed.address;
    record.note = typed.note;
    // A missing writer counts as a failed write.
    if (!m_write || !m_write(record)) {
        // The message names the entry's file, or the address list as a whole when a new entry has
        // no path yet.
        const std::string target = record.path.empty() ? std::string("宛先リスト") : record.path;
        return {EntrySaveResult::kWriteFailed, target + " の書き込みに失敗しました"};
    }
    // Only change mode has a caller's entry to update.
    if (m_entry)
        *m_entry = record;
    m_written = std::move(record);
    m_stored = std::move(typed);
    return {EntrySaveResult::kSaved, {}};
}

std::string EntryPreview(std::string_view address, std::string_view recipientName) {
    if (!address.empty() && !recipientName.empty())
        return std::string(recipientName) + "<" + std::string(address) + ">";
    return std::string(!address.empty() ? address : recipientName);
}

} // namespace addressbook
