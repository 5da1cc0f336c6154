#pragma once
// An address list read from a comma-separated file for import into the address book: the file's
// text (UTF-8 with or without a byte-order mark, else CP932), its records as RFC 4180 writes them,
// and one row per record with the name, address and recipient name of the chosen columns. A row
// is imported when it is ticked; rows whose address fails the address check start unticked.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// The columns (1-based) that hold the name, the address and the recipient name; one column may
// serve several of them.
struct CsvColumns {
    int name = 1;
    int address = 3;
    int recipient = 1;
};

// The columns the spin controls allow.
inline constexpr int kCsvMinColumn = 1;
inline constexpr int kCsvMaxColumn = 10;

struct CsvAddressRow {
    std::string name;
    std::string address;
    std::string recipient;
    bool addressValid = false; // the address passes CheckMailAddress
    bool ticked = false;
    int cutFields = 0; // fields cut to kMaxImportedFieldBytes (ImportedFieldLimit.h)
};

// The file's bytes as UTF-8: valid UTF-8 (a leading byte-order mark dropped) stays as it is,
// anything else is read as CP932.
std::string DecodeCsvText(std::string_view bytes);

// The records of a CSV text (RFC 4180): fields split at commas outside quotes; a field that begins
// with a double quote runs to the closing quote, "" inside it stands for one quote and CR or LF
// inside it are kept; text between a closing quote and the next comma is kept as it stands.
// Records end at CR, LF or CR LF; blank lines give no record. A quoted field still open at the end
// of the text is not taken (the fields before it are).
std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text);
// The same record by record: `onRecord` gets the fields of each record (the first `count` of the
// vector, whose storage is reused from record to record).
void ForEachCsvRecord(
    std::string_view text,
    const std::function<void(const std::vector<std::string>& fields, size_t count)>& onRecord);

// The rows of the import dialog's preview list, each field cut to kMaxImportedFieldBytes.
class CsvAddressList {
public:
    // Reads the file and builds the rows afresh; false (rows unchanged) when the file is missing or
    // empty. With `firstRowIsHeading` the first row starts unticked.
    bool LoadCsv(const std::filesystem::path& file, const CsvColumns& columns, bool firstRowIsHeading);
    // The same over bytes already read.
    void LoadCsvBytes(std::string_view bytes, const CsvColumns& columns, bool firstRowIsHeading);

    // The heading check box changed: the first row is unticked, or ticked when its address is good.
    void SetFirstRowIsHeading(bool heading);
    // A click in the tick column.
    void ToggleRow(size_t row);

    const std::vector<CsvAddressRow>& rows() const { return m_rows; }
    size_t TickedCount() const;

private:
    std::vector<CsvAddressRow> m_rows;
};

} // namespace addressbook
