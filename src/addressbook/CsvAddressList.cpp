#include "addressbook/CsvAddressList.h"

#include "common/AddressCheck.h"
#include "common/AtomicFile.h"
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
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = Utf8SequenceLength(lead);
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
            const size_t quote = text.find('"', pos);
            if (quote == std::string_view::npos) {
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
    if (bytes.starts_with(kUtf8Bom) && IsValidUtf8(bytes.substr(kUtf8Bom.size())))
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return platform::Cp932ToUtf8(bytes);
}

std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    size_t pos = 0;
    std::string field;
    while (pos < text.size()) {
        while (pos < text.size() && IsLineEnd(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        std::vector<std::string> record;
        for (;;) {
            if (!ReadField(text, pos, field))
                break;
            record.push_back(field);
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

bool CsvAddressList::LoadCsv(const std::filesystem::path& file, const CsvColumns& columns,
                             bool firstRowIsHeading) {
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes || bytes->empty())
        return false;
    LoadCsvBytes(*bytes, columns, firstRowIsHeading);
    return true;
}

void CsvAddressList::LoadCsvBytes(std::string_view bytes, const CsvColumns& columns, bool firstRowIsHeading) {
    m_rows.clear();
    const auto column = [](const std::vector<std::string>& record, int number) -> const std::string& {
        static const std::string kEmpty;
        return number >= 1 && static_cast<size_t>(number) <= record.size() ? record[number - 1] : kEmpty;
    };
    for (const std::vector<std::string>& record : ParseCsvRecords(DecodeCsvText(bytes))) {
        CsvAddressRow row{column(record, columns.name), column(record, columns.address),
                          column(record, columns.recipient)};
        if (row.name.empty() && row.address.empty() && row.recipient.empty())
            continue;
        row.addressValid = common::CheckMailAddress(row.address) == common::kAddressGood;
        row.ticked = row.addressValid && !(firstRowIsHeading && m_rows.empty());
        m_rows.push_back(std::move(row));
    }
}

void CsvAddressList::SetFirstRowIsHeading(bool heading) {
    if (!m_rows.empty())
        m_rows.front().ticked = !heading && m_rows.front().addressValid;
}

void CsvAddressList::ToggleRow(size_t row) {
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
