#pragma once
// A small writer of ".dbx" files for tests and benchmarks: a message file (records, text block
// chains, the message index) or a folder list ("Folders.dbx"), laid out as the store program
// lays them out, with switches for the faults the reader must refuse. Offsets are 32-bit, so
// what it writes stays below 4 GB.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// FILETIME (100 ns steps since 1601-01-01 UTC) of seconds since 1970.
inline uint64_t FileTimeOf(int64_t unixSeconds) {
    return static_cast<uint64_t>(unixSeconds + 11'644'473'600) * 10'000'000u;
}

// One field of a record: its id and value bytes; `direct` keeps a value of three bytes in the
// field table itself.
struct DbxTestField {
    int id = 0;
    std::string value;
    bool direct = false;
};

inline std::string LittleEndian(uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A number as the store writes it: in the table when it fits three bytes, else four data bytes.
inline DbxTestField IntegerField(int id, uint32_t value) {
    if (value < 0x1000000)
        return {id, LittleEndian(value, 3), true};
    return {id, LittleEndian(value, 4), false};
}
inline DbxTestField TextField(int id, std::string_view text) {
    return {id, std::string(text) + '\0', false};
}
inline DbxTestField TimeField(int id, uint64_t fileTime) {
    return {id, LittleEndian(fileTime, 8), false};
}

// The bytes of a file being written; offsets are positions in it.
class DbxImage {
public:
    static constexpr uint32_t kHeaderSize = 0x24BC;
    static constexpr uint32_t kNodeSize = 636;
    static constexpr unsigned kNodeEntries = 51;

    explicit DbxImage(bool folderList) : m_folderList(folderList) {
        m_bytes.assign(kHeaderSize, '\0');
        // The file's class id: a folder list and a message file differ in their fifth byte.
        static constexpr unsigned char kClassId[16] = {0xCF, 0xAD, 0x12, 0xFE, 0xC5, 0xFD, 0x74, 0x6F,
                                                       0x66, 0xE3, 0xD1, 0x11, 0x9A, 0x4E, 0x00, 0xC0};
        for (int i = 0; i < 16; ++i)
            m_bytes[i] = static_cast<char>(kClassId[i]);
        if (folderList)
            m_bytes[4] = static_cast<char>(0xC6);
    }

    std::string& bytes() { return m_bytes; }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }

    // Appends `count` zero bytes at a 4-byte boundary; answers their offset.
    uint32_t Reserve(std::size_t count) {
        m_bytes.resize((m_bytes.size() + 3) & ~std::size_t(3), '\0');
        const auto at = static_cast<uint32_t>(m_bytes.size());
        m_bytes.resize(m_bytes.size() + count, '\0');
        return at;
    }
    void Put32(uint32_t at, uint32_t value) { m_bytes.replace(at, 4, LittleEndian(value, 4)); }
    void Put8(uint32_t at, uint8_t value) { m_bytes[at] = static_cast<char>(value); }

    // A record: marker, body length, field count, field table, data area.
    uint32_t AppendObject(const std::vector<DbxTestField>& fields) {
        std::string table;
        std::string data;
        for (const DbxTestField& field : fields) {
            if (field.direct) {
                table += static_cast<char>(field.id | 0x80);
                table += field.value.substr(0, 3);
            } else {
                table += LittleEndian(
                    static_cast<uint32_t>(field.id) | static_cast<uint32_t>(data.size()) << 8, 4);
                data += field.value;
            }
        }
        const uint32_t at = Reserve(12 + table.size() + data.size());
        Put32(at, at);
        Put32(at + 4, static_cast<uint32_t>(table.size() + data.size()));
        Put8(at + 10, static_cast<uint8_t>(fields.size()));
        m_bytes.replace(at + 12, table.size(), table);
        m_bytes.replace(at + 12 + table.size(), data.size(), data);
        return at;
    }

    // A message text as a chain of blocks of `blockSize` text bytes each; answers the first
    // block's offset. The block numbered `brokenBlock` (from 0) gets a wrong marker.
    uint32_t AppendText(std::string_view text, uint32_t blockSize = 0x200, int brokenBlock = -1) {
        uint32_t first = 0;
        uint32_t previous = 0;
        int number = 0;
        for (std::size_t done = 0; done < text.size() || number == 0; ++number) {
            const std::size_t length = std::min<std::size_t>(blockSize, text.size() - done);
            const uint32_t at = Reserve(16 + blockSize);
            Put32(at, number == brokenBlock ? at + 4 : at);
            Put32(at + 4, blockSize);
            Put32(at + 8, static_cast<uint32_t>(length));
            m_bytes.replace(at + 16, length, text.substr(done, length));
            if (previous != 0)
                Put32(previous + 12, at);
            else
                first = at;
            previous = at;
            done += length;
        }
        return first;
    }

    // The index of `values` as a B-tree of nodes of up to 51 entries; answers its root.
    uint32_t AppendIndex(const std::vector<uint32_t>& values) {
        return AppendNode(values, 0, values.size(), 0);
    }

    void SetIndex(uint32_t root, uint32_t count) {
        Put32(m_folderList ? 0xCC : 0xC4, count);
        Put32(m_folderList ? 0xEC : 0xE4, root);
    }

    // The whole file, with the header's length of what follows it.
    std::string Finish() {
        Put32(0x1C, Size() - kHeaderSize);
        return m_bytes;
    }

private:
    uint32_t AppendNode(const std::vector<uint32_t>& values, std::size_t begin, std::size_t end,
                        uint32_t parent) {
        const uint32_t at = Reserve(kNodeSize);
        Put32(at, at);
        Put32(at + 12, parent);
        const std::size_t count = end - begin;
        if (count <= kNodeEntries) {
            Put8(at + 17, static_cast<uint8_t>(count));
            for (std::size_t e = 0; e < count; ++e)
                Put32(static_cast<uint32_t>(at + 24 + 12 * e), values[begin + e]);
            return at;
        }
        // 51 values here; the rest shared among the 52 subtrees around them.
        const std::size_t rest = count - kNodeEntries;
        std::size_t next = begin;
        auto child = [&](std::size_t i, uint32_t offsetAt, uint32_t countAt) {
            const std::size_t size = rest / (kNodeEntries + 1) + (i < rest % (kNodeEntries + 1) ? 1 : 0);
            if (size > 0) {
                Put32(offsetAt, AppendNode(values, next, next + size, at));
                Put32(countAt, static_cast<uint32_t>(size));
            }
            next += size;
        };
        Put8(at + 17, static_cast<uint8_t>(kNodeEntries));
        child(0, at + 8, at + 20);
        for (std::size_t e = 0; e < kNodeEntries; ++e) {
            const auto entry = static_cast<uint32_t>(at + 24 + 12 * e);
            Put32(entry, values[next++]);
            child(e + 1, entry + 4, entry + 8);
        }
        return at;
    }

    bool m_folderList;
    std::string m_bytes;
};

// A message of a message file, with what its record says of it.
struct DbxTestMessage {
    uint8_t flags = 0x81; // present and read
    uint8_t priority = 3;
    uint64_t sent = FileTimeOf(1704164645);     // 2024-01-02 03:04:05 UTC
    uint64_t received = FileTimeOf(1704164706); // a minute later
    std::string subject = "Hello";              // bytes as the store keeps them (CP932)
    std::string senderName = "Taro";
    std::string senderAddress = "taro@example.jp";
    std::string receiverName = "Hanako";
    std::string text = "From: taro@example.jp\r\nSubject: Hello\r\n\r\nBody\r\n";
    uint32_t blockSize = 0x200;
    int brokenBlock = -1; // a block of the text chain with a wrong marker
};

inline std::vector<DbxTestField> MessageFields(uint32_t number, const DbxTestMessage& message,
                                               uint32_t textOffset) {
    return {IntegerField(0, number),
            IntegerField(1, message.flags),
            TimeField(2, message.sent),
            IntegerField(4, textOffset),
            TextField(5, message.subject),
            TextField(8, message.subject),
            TextField(13, message.senderName),
            TextField(14, message.senderAddress),
            IntegerField(16, message.priority),
            TimeField(18, message.received),
            TextField(19, message.receiverName)};
}

// A message file of `messages` in index order; `emptyIndex` writes them without an index.
inline std::string MakeMessageDbx(const std::vector<DbxTestMessage>& messages, bool emptyIndex = false) {
    DbxImage image(false);
    std::vector<uint32_t> records;
    records.reserve(messages.size());
    for (std::size_t n = 0; n < messages.size(); ++n) {
        const DbxTestMessage& message = messages[n];
        const uint32_t text = image.AppendText(message.text, message.blockSize, message.brokenBlock);
        records.push_back(image.AppendObject(MessageFields(static_cast<uint32_t>(n + 1), message, text)));
    }
    if (!emptyIndex && !records.empty())
        image.SetIndex(image.AppendIndex(records), static_cast<uint32_t>(records.size()));
    return image.Finish();
}

// A record of a folder list.
struct DbxTestFolder {
    uint32_t id = 0;
    uint32_t parentId = 0;
    std::string name = {};
    std::string dbxFile = {};
    std::string accountKey = {};
    uint32_t order = 0;     // field 9
    uint32_t localFlag = 1; // field 10: 0 for a folder that is not a local folder
};

inline std::string MakeFoldersDbx(const std::vector<DbxTestFolder>& folders, bool emptyIndex = false) {
    DbxImage image(true);
    std::vector<uint32_t> records;
    for (const DbxTestFolder& folder : folders) {
        std::vector<DbxTestField> fields = {IntegerField(0, folder.id), IntegerField(1, folder.parentId),
                                            TextField(2, folder.name)};
        if (!folder.dbxFile.empty())
            fields.push_back(TextField(3, folder.dbxFile));
        if (!folder.accountKey.empty())
            fields.push_back(TextField(5, folder.accountKey));
        fields.push_back(IntegerField(9, folder.order));
        fields.push_back(IntegerField(10, folder.localFlag));
        records.push_back(image.AppendObject(fields));
    }
    if (!emptyIndex && !records.empty())
        image.SetIndex(image.AppendIndex(records), static_cast<uint32_t>(records.size()));
    return image.Finish();
}

} // namespace testsupport
