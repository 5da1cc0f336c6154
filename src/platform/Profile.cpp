/*
 * Keeps the profile's values in an INI file through QSettings, each value under the INI group
 * named by its section. Reads see values set earlier through the same object, and Sync writes
 * pending ones to disk and reports whether that worked.
 */
#include "platform/Profile.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace platform {
namespace {

// QSettings reads a slash as group and key, so ("Window", "Width") lands as Width= under [Window].
QString qualifiedKey(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

std::string Profile::DefaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + QStringLiteral("/velmarquist/velmarquist.ini")).toStdString();
}

Profile::Profile() : Profile(DefaultPath()) {}

Profile::Profile(const std::string& path)
    : m_settings(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat)) {}

Profile::~Profile() = default;

// A missing key, or a value that is not a whole number such as "abc", gives the fallback.
int Profile::GetInt(const std::string& section, const std::string& key, int fallback) const {
    bool ok = false;
    int value = m_settings->value(qualifiedKey(section, key)).toInt(&ok);
    return ok ? value : fallback;
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    QVariant value = m_settings->value(qualifiedKey(section, key));
    // Only a missing key gives the fallback; a key that is present with an empty value returns an
    // empty string.
    return value.isValid() ? value.toString().toStdString() : fallback;
}

void Profile::WriteInt(const std::string& section, const std::string& key, int value) {
    m_settings->setValue(qualifiedKey(section, key), value);
}

void Profile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    m_settings->setValue(qualifiedKey(section, key), QString::fromStdString(value));
}

bool Profile::Sync() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace platform
