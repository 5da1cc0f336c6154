#pragma once
// The values of the application profile as its users read and write them. The profile keeps
// them through Qt; code below the window writes them through this interface, so a program that
// never writes a profile (velm-tool) does not load Qt for it.

#include <string>

namespace platform {

class ProfileValues {
public:
    virtual ~ProfileValues() = default;

    virtual int GetInt(const std::string& section, const std::string& key, int fallback) const = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    // Writes pending values to disk; false when the file cannot be written.
    virtual bool Sync() = 0;
};

} // namespace platform
