/*
 * Parses one folder or message object of a ".dbx" file into per-id views of its field values. The
 * constructor checks the 12-byte object head and the field table, then records where each value
 * lies. Integer, Time and Text read those views, and the folder and message subclasses add names
 * and type codes from fixed tables for the first 32 ids. Every view points into the `file` passed
 * in, so that memory must outlive the object.
 */
#include "settings/DbxIndexedInfo.h"

#include <cstring>

#include "settings/DbxException.h"
#include "settings/DbxReader.h"

namespace settings {

namespace {

constexpr uint64_t kObjectHeader = 12;
// Bit 7 of a table entry marks a value held in the entry itself rather than in the data area.
constexpr uint32_t kDirectValue = 0x80;
constexpr int kNamedFields = 32;

struct FieldTable {
    const char* name;
    int type;
};

// Indexed by field id: entry n gives id n's name and its type code (1 integer, 2 time, 4 text, 8
// data, 0 unknown), as in FieldType.
constexpr FieldTable kFolderFields[kNamedFields] = {
    {"folder index", 1},
    {"index of the parent folder", 1},
    {"folder name (newsgroup name)", 4},
    {"dbx file name", 4},
    {"id 04", 1},
    {"registry key of the account", 4},
    {"flags", 1},
    {"messages in the folder", 1},
    {"unread messages in the folder", 1},
    {"index for subfolders of 'local folders'", 1},
    {"local folder value", 1},
    {"id 0b", 0},
    {"id 0c", 0},
    {"max message index on server", 1},
    {"min message index on server", 1},
    {"id 0f", 1},
    {"max message index local", 1},
    {"min message index local", 1},
    {"messages to download", 1},
    {"id 13", 8},
    {"id 14", 0},
    {"id 15", 8},
    {"id 16", 0},
    {"id 17", 0},
    {"id 18", 0},
    {"id 19", 0},
    {"id 1a", 1},
    {"id 1b", 0},
    {"watched messages", 1},
    {"id 1d", 0},
    {"id 1e", 0},
    {"id 1f", 0},
};

constexpr FieldTable kMessageFields[kNamedFields] = {
    {"message index", 1},
    {"flags", 1},
    {"time message created/send", 2},
    {"body lines", 1},
    {"message address", 1},
    {"original subject", 4},
    {"time message saved", 2},
    {"message id", 4},
    {"subject", 4},
    {"sender eMail address and name", 4},
    {"answered to message id", 4},
    {"server/newsgroup/message number", 4},
    {"server", 4},
    {"sender name", 4},
    {"sender eMail address", 4},
    {"id 0f", 0},
    {"message priority", 1},
    {"message text length", 1},
    {"time message created/store::received", 2},
    {"receiver name", 4},
    {"receiver eMail address", 4},
    {"id 15", 0},
    {"id 16", 1},
    {"id 17", 0},
    {"id 18", 1},
    {"id 19", 1},
    {"OE account name", 4},
    {"OE account registry key", 4},
    {"message text structure", 8},
    {"id 1d", 0},
    {"id 1e", 0},
    {"id 1f", 0},
};

// The little-endian number in the first `length` bytes (at most `width`) of a value.
uint64_t LoadLittle(std::string_view value, std::size_t width) {
    uint64_t number = 0;
    // A value shorter than `width` gives only its own bytes: a 3-byte direct value 01 02 03 reads
    // as 0x030201.
    const std::size_t length = value.size() < width ? value.size() : width;
    for (std::size_t i = length; i-- > 0;)
        number = number << 8 | static_cast<unsigned char>(value[i]);
    return number;
}

} // namespace

DbxIndexedInfo::DbxIndexedInfo(std::string_view file, uint64_t offset) {
    DbxReader reader(file);
    const std::string_view head = reader.View(offset, kObjectHeader);
    if (head.empty())
        throw DbxException("Object leaves the file !");
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    // An object begins with its own offset, which shows that the index pointed at the start of an
    // object.
    if (LoadLittle32(bytes) != offset)
        throw DbxException("Wrong object marker !");
    m_offset = static_cast<uint32_t>(offset);
    m_bodyLength = LoadLittle32(bytes + 4);
    // Byte 10 of the head counts the 4-byte table entries that open the body.
    m_entryCount = bytes[10];
    const std::string_view body = reader.View(offset + kObjectHeader, m_bodyLength);
    if (body.size() != m_bodyLength)
        throw DbxException("Object leaves the file !");
    const uint64_t tableLength = 4ull * static_cast<uint64_t>(m_entryCount);
    if (tableLength > body.size())
        throw DbxException("Field table leaves the object !");
    // Offsets in table entries count from the data area, the part of the body after the table.
    const std::string_view data = body.substr(static_cast<std::size_t>(tableLength));
    const auto* table = reinterpret_cast<const unsigned char*>(body.data());

    // The data area's fields run each to the next one's start; the last to the object's end.
    int previousId = -1;
    uint64_t previousStart = 0;
    // Gives the pending data-area field its length up to `end`; starts must not go down, since a
    // field cannot end before it begins.
    auto closePrevious = [&](uint64_t end) {
        if (previousId < 0)
            return;
        if (end < previousStart)
            throw DbxException("Wrong field offset !");
        m_fields[previousId] = {data.data() + previousStart, static_cast<uint32_t>(end - previousStart)};
        previousId = -1;
    };
    for (int e = 0; e < m_entryCount; ++e) {
        const uint32_t entry = LoadLittle32(table + 4 * e);
        const int id = static_cast<int>(entry & 0x7F);
        // Seven bits allow ids 0-127; 127 itself is refused, because only 127 fields are kept.
        if (id >= kFieldCount)
            throw DbxException("Index to big !");
        if (entry & kDirectValue) {
            // The value is the three bytes after the id byte of this table entry; a direct entry
            // neither ends nor starts a data-area field.
            m_fields[id] = {body.data() + 4 * e + 1, 3};
            continue;
        }
        // The upper 24 bits give the start within the data area: entry 0x00001005 is id 5,
        // starting at data offset 0x10.
        const uint64_t start = entry >> 8;
        if (start > data.size())
            throw DbxException("Wrong field offset !");
        closePrevious(start);
        previousId = id;
        previousStart = start;
    }
    // The last data-area field runs to the end of the object; an id listed twice keeps the value
    // written last.
    closePrevious(data.size());
}

void DbxIndexedInfo::CheckFieldId(int id) {
    if (id < 0 || id >= kFieldCount)
        throw DbxException("Wrong index !");
}

const char* DbxIndexedInfo::FieldName(int id) const {
    CheckFieldId(id);
    // The base has no field table, so every id in range has no name and no type.
    return nullptr;
}

int DbxIndexedInfo::FieldTypeOf(int id) const {
    CheckFieldId(id);
    return kUntyped;
}

std::string_view DbxIndexedInfo::Value(int id) const {
    if (id < 0 || id >= kFieldCount)
        throw DbxException("Index to big !");
    const Field& field = m_fields[static_cast<std::size_t>(id)];
    // An absent field has a null data pointer, which Has tests; a value that is present may still
    // be zero-length.
    return field.data ? std::string_view(field.data, field.length) : std::string_view();
}

bool DbxIndexedInfo::Has(int id) const {
    return Value(id).data() != nullptr;
}

uint32_t DbxIndexedInfo::Integer(int id) const {
    return static_cast<uint32_t>(LoadLittle(Value(id), 4));
}

uint64_t DbxIndexedInfo::Time(int id) const {
    return LoadLittle(Value(id), 8);
}

std::string_view DbxIndexedInfo::Text(int id) const {
    const std::string_view value = Value(id);
    if (!value.data())
        return {};
    // The NUL must lie inside the value, so a text never runs past its own field.
    const std::size_t end = value.find('\0');
    if (end == std::string_view::npos)
        throw DbxException("Text without its end !");
    return value.substr(0, end);
}

const char* DbxFolderInfo::FieldName(int id) const {
    CheckFieldId(id);
    // Ids 32-126 lie past the named table: they have no name and the type kUntyped.
    return id < kNamedFields ? kFolderFields[id].name : nullptr;
}

int DbxFolderInfo::FieldTypeOf(int id) const {
    CheckFieldId(id);
    return id < kNamedFields ? kFolderFields[id].type : kUntyped;
}

const char* DbxMessageInfo::FieldName(int id) const {
    CheckFieldId(id);
    return id < kNamedFields ? kMessageFields[id].name : nullptr;
}

int DbxMessageInfo::FieldTypeOf(int id) const {
    CheckFieldId(id);
    return id < kNamedFields ? kMessageFields[id].type : kUntyped;
}

} // namespace settings
