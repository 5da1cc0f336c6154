/*
 * Decodes a CSV file's bytes to UTF-8, splits the text into records and builds the import preview
 * rows from them. DecodeCsvText checks UTF-8 validity, with a fast path over ASCII runs, before
 * falling back to CP932; ForEachCsvRecord walks the text field by field with ReadField, reusing
 * one vector of strings across records; ParseCsvRecords copies them out; and
 * CsvAddressList::LoadCsvBytes maps the chosen columns of each record to a row, cuts its fields
 * and sets its tick, which later changes only through SetFirstRowIsHeading and ToggleRow.
 */
#include "addressbook/CsvAddressList.h"

#include <cstdint>
#include <cstring>

#include "addressbook/ImportedFieldLimit.h"
#include "common/AddressCheck.h"
#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "common/Unicode.h"
#include "platform/Codepage.h"

namespace addressbook {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence a lead byte begins; 0 for a byte that begins none.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead <= 0xF4 ? 4 : 0;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        // Most of a list is ASCII: eight bytes at a time while no byte has its high bit.
        while (pos + 8 <= text.size()) {
            uint64_t chunk;
            std::memcpy(&chunk, text.data() + pos, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            pos += 8;
        }
        if (pos >= text.size())
            break;
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        // ASCII bytes the fast path leaves, such as the last seven or fewer of the text.
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = Utf8SequenceLength(lead);
        // A byte that begins no sequence, a sequence cut off by the end of the text, or one
        // IsLegalUtf8Sequence rejects makes the whole text invalid.
        if (length == 0 || pos + length > text.size() ||
            !common::IsLegalUtf8Sequence(text.substr(pos, length)))
            return false;
        pos += length;
    }
    return true;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// One field from `pos` (at its first byte); `pos` ends on the comma, line end or end of text that
// closes it. False when a quoted field runs to the end of the text.
bool ReadField(std::string_view text, size_t& pos, std::string& field) {
    field.clear();
    if (pos < text.size() && text[pos] == '"') {
        ++pos;
        for (;;) {
            // Each pass takes the text up to the next quote; a doubled quote adds one quote and
            // goes on, so "a""b",x gives a"b with pos left on the comma.
            const size_t quote = text.find('"', pos);
            if (quote == std::string_view::npos) {
                // pos goes to the end so the caller's loops stop; the partial field is left
                // uncounted.
                pos = text.size();
                return false;
            }
            field.append(text.substr(pos, quote - pos));
            pos = quote + 1;
            if (pos < text.size() && text[pos] == '"') {
                field.push_back('"');
                ++pos;
                continue;
            }
            break;
        }
    }
    // Unquoted text, or what follows a closing quote, runs to the next comma or line end.
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ',' && !IsLineEnd(text[pos]))
        ++pos;
    field.append(text.substr(start, pos - start));
    return true;
}

} // namespace

std::string DecodeCsvText(std::string_view bytes) {
    // The mark is dropped only when the rest is valid; otherwise the rest fails the next check too
    // and the bytes, mark included, are read as CP932.
    if (bytes.starts_with(kUtf8Bom) && IsValidUtf8(bytes.substr(kUtf8Bom.size())))
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return platform::Cp932ToUtf8(bytes);
}

void ForEachCsvRecord(
    std::string_view text,
    const std::function<void(const std::vector<std::string>& fields, size_t count)>& onRecord) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skipping every run of line ends makes blank lines, and the LF of a CR LF, give no
        // record.
        while (pos < text.size() && IsLineEnd(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        size_t count = 0;
        for (;;) {
            // The vector only grows: entries past count keep the text of earlier records, which is
            // why count is passed on.
            if (count == fields.size())
                fields.emplace_back();
            // An unclosed quote ends the record uncounted; a record whose first field is one still
            // reaches onRecord, with count 0.
            if (!ReadField(text, pos, fields[count]))
                break;
            ++count;
            // A trailing comma still reads one more field: for a, ReadField at the end gives an
            // empty field and count is 2.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            break;
        }
        onRecord(fields, count);
    }
}

std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    ForEachCsvRecord(text, [&](const std::vector<std::string>& fields, size_t count) {
        // Only the first count fields are copied, since the rest are stale from earlier records.
        records.emplace_back(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count));
    });
    return records;
}

bool CsvAddressList::LoadCsv(const std::filesystem::path& file, const CsvColumns& columns,
                             bool firstRowIsHeading) {
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    // A missing or empty file leaves the rows as they were.
    if (!bytes || bytes->empty())
        return false;
    LoadCsvBytes(*bytes, columns, firstRowIsHeading);
    return true;
}

void CsvAddressList::LoadCsvBytes(std::string_view bytes, const CsvColumns& columns, bool firstRowIsHeading) {
    m_rows.clear();
    ForEachCsvRecord(DecodeCsvText(bytes), [&](const std::vector<std::string>& fields, size_t count) {
        // Columns are 1-based; one outside 1 to count, as in a short record, reads as empty.
        const auto column = [&](int number) -> std::string_view {
            return number >= 1 && static_cast<size_t>(number) <= count ? std::string_view(fields[number - 1])
                                                                       : std::string_view();
        };
        const std::string_view name = column(columns.name);
        const std::string_view address = column(columns.address);
        const std::string_view recipient = column(columns.recipient);
        // A record empty in all three columns makes no row, so the heading row below is the first
        // kept row, not always the first record.
        if (name.empty() && address.empty() && recipient.empty())
            return;
        // A field past the limit is copied only as far as the cut can need it.
        const auto head = [](std::string_view field) {
            // One byte past the limit is copied so that CutToUtf8Bytes still sees the field as too
            // long and reports the cut.
            return std::string(field.substr(0, kMaxImportedFieldBytes + 1));
        };
        CsvAddressRow row{head(name), head(address), head(recipient)};
        for (std::string* field : {&row.name, &row.address, &row.recipient})
            row.cutFields += common::CutToUtf8Bytes(*field, kMaxImportedFieldBytes) ? 1 : 0;
        row.addressValid = common::CheckMailAddress(row.address) == common::kAddressGood;
        // m_rows being empty marks the first kept row, which starts unticked when it is the
        // heading.
        row.ticked = row.addressValid && !(firstRowIsHeading && m_rows.empty());
        m_rows.push_back(std::move(row));
    });
}

void CsvAddressList::SetFirstRowIsHeading(bool heading) {
    // Only the first row changes; a heading is never ticked and a row with a bad address stays
    // unticked either way.
    if (!m_rows.empty())
        m_rows.front().ticked = !heading && m_rows.front().addressValid;
}

void CsvAddressList::ToggleRow(size_t row) {
    // An index past the rows is ignored.
    if (row < m_rows.size())
        m_rows[row].ticked = !m_rows[row].ticked;
}

size_t CsvAddressList::TickedCount() const {
    size_t count = 0;
    for (const CsvAddressRow& row : m_rows)
        count += row.ticked ? 1 : 0;
    return count;
}

} // namespace addressbook
