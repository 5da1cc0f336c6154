#pragma once
// The application profile: a few values kept per user outside the data folder, in an INI file
// in the user's config folder ("~/.config/velmarquist/velmarquist.ini").

#include <memory>
#include <string>

#include "platform/ProfileValues.h"

class QSettings;

namespace platform {

class Profile : public ProfileValues {
public:
    // The user's profile file.
    Profile();
    // A profile kept in another file (tests).
    explicit Profile(const std::string& path);
    ~Profile() override;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    int GetInt(const std::string& section, const std::string& key, int fallback) const override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool Sync() override;

    // The path of the user's profile file.
    static std::string DefaultPath();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
