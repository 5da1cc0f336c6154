#pragma once
// A registry export (".reg") as the registry editor writes it: "REGEDIT4" in the ANSI code page, or
// "Windows Registry Editor Version 5.00" in UTF-16LE. Keys are known by their path below the hive
// ("Software\Microsoft\..."), letters compared without case; values by name, likewise. Only read:
// nothing of the export is ever run or written back.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

struct RegistryValue {
    enum class Type { String, Dword, ExpandString, MultiString, Binary };
    Type type = Type::String;
    std::string text;    // String, ExpandString (UTF-8), MultiString (parts joined by "\n")
    uint32_t number = 0; // Dword
    std::string bytes;   // Binary: the raw bytes
};

class RegistryExport {
public:
    // Reads the file; nothing when it cannot be read or has neither header.
    static std::optional<RegistryExport> Load(const std::filesystem::path& file);
    // The same over bytes already read.
    static std::optional<RegistryExport> Parse(std::string_view bytes);

    // The value of a key; null when the key or value is not there.
    const RegistryValue* Find(std::string_view keyPath, std::string_view valueName) const;
    // The text of a string value (any of the text types); empty when there is none.
    std::string Text(std::string_view keyPath, std::string_view valueName) const;
    // The number of a DWORD value.
    std::optional<uint32_t> Number(std::string_view keyPath, std::string_view valueName) const;
    // The names of the direct sub-keys of a key, in the order the export lists them.
    std::vector<std::string> SubKeys(std::string_view keyPath) const;
    bool HasKey(std::string_view keyPath) const;

private:
    struct Key {
        std::string path;                            // as the export spells it, hive left out
        std::map<std::string, RegistryValue> values; // lower-case name -> value
    };
    std::vector<Key> m_keys;
    std::map<std::string, size_t> m_index; // lower-case path -> m_keys
    Key& KeyAt(const std::string& path);
    const Key* FindKey(std::string_view keyPath) const;
};

} // namespace settings
