#pragma once
// One indexed object of a ".dbx" file (a folder record or a message record): a table of up to 127
// field ids, each a value of its own length inside the object. A field either holds three bytes
// in its table entry or points into the object's data area, running to the next such field's
// start. Every value is checked to lie inside the object and the object inside the file; the
// values are views into the mapped file and live as long as it.

#include <array>
#include <cstdint>
#include <string_view>

namespace settings {

class DbxIndexedInfo {
public:
    static constexpr int kFieldCount = 127;
    // Type codes of the fields: what their value holds.
    enum FieldType { kUntyped = 0, kInteger = 1, kTime = 2, kText = 4, kData = 8 };

    // Parses the object at `offset` of `file`. Raises DbxException on any fault.
    DbxIndexedInfo(std::string_view file, uint64_t offset);
    virtual ~DbxIndexedInfo() = default;

    // The name and type code of a field id; "Wrong index !" for an id outside 0-126. The base
    // knows neither.
    virtual const char* FieldName(int id) const;
    virtual int FieldTypeOf(int id) const;

    uint32_t Offset() const { return m_offset; }
    uint32_t BodyLength() const { return m_bodyLength; }
    int EntryCount() const { return m_entryCount; }

    // The value of a field; empty when the object has none. "Index to big !" for an id outside
    // 0-126.
    std::string_view Value(int id) const;
    bool Has(int id) const;
    // The value as a number: its first four bytes, or all of a shorter value; 0 when absent.
    uint32_t Integer(int id) const;
    // The value as a 64-bit time (FILETIME): up to its first eight bytes; 0 when absent.
    uint64_t Time(int id) const;
    // The value as a NUL-terminated text, without the NUL; empty when absent. A value without a
    // NUL raises DbxException.
    std::string_view Text(int id) const;

protected:
    // Raises "Wrong index !" for an id outside 0-126.
    static void CheckFieldId(int id);

private:
    struct Field {
        const char* data = nullptr;
        uint32_t length = 0;
    };

    uint32_t m_offset = 0;
    uint32_t m_bodyLength = 0;
    int m_entryCount = 0;
    std::array<Field, kFieldCount> m_fields{};
};

// A record of "Folders.dbx".
class DbxFolderInfo : public DbxIndexedInfo {
public:
    enum Id {
        kFolderIndex = 0,
        kParentIndex = 1,
        kName = 2,
        kDbxFileName = 3,
        kAccountKey = 5,
        kSubfolderOrder = 9,
        kLocalFolder = 10,
    };
    using DbxIndexedInfo::DbxIndexedInfo;
    const char* FieldName(int id) const override;
    int FieldTypeOf(int id) const override;
};

// A record of a message file.
class DbxMessageInfo : public DbxIndexedInfo {
public:
    enum Id {
        kMessageIndex = 0,
        kFlags = 1,
        kSentTime = 2,
        kTextOffset = 4,
        kOriginalSubject = 5,
        kSubject = 8,
        kSenderName = 13,
        kSenderAddress = 14,
        kPriority = 16,
        kReceivedTime = 18,
        kReceiverName = 19,
    };
    using DbxIndexedInfo::DbxIndexedInfo;
    const char* FieldName(int id) const override;
    int FieldTypeOf(int id) const override;
};

} // namespace settings
