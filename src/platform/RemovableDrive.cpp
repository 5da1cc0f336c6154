/*
 * Finds the block device under a path's file system with QStorageInfo, then reads the kernel's
 * removable flag for it in sysfs, trying the whole disk when the device is a partition.
 */
#include "platform/RemovableDrive.h"

#include <QStorageInfo>
#include <QString>

#include <fstream>
#include <string>

namespace platform {
namespace {

bool RemovableFlag(const std::filesystem::path& file) {
    std::ifstream in(file);
    char flag = '0';
    // A missing or unreadable flag file reads as not removable.
    return in >> flag && flag == '1';
}

} // namespace

bool IsOnRemovableDrive(const std::filesystem::path& path) {
    // Climbs to an existing ancestor so that QStorageInfo gets a real path.
    std::filesystem::path existing = path;
    std::error_code error;
    while (!existing.empty() && !std::filesystem::exists(existing, error) &&
           existing != existing.parent_path())
        existing = existing.parent_path();
    const QStorageInfo storage(QString::fromStdString(existing.string()));
    const std::string device = storage.device().toStdString();
    if (!storage.isValid() || !device.starts_with("/dev/"))
        return false;
    // /sys/class/block/NAME links to the device; a partition's flag lies with its disk, one up.
    const std::filesystem::path block = std::filesystem::canonical(
        std::filesystem::path("/sys/class/block") / std::filesystem::canonical(device, error).filename(),
        error);
    // For example, /dev/sdb1 resolves to a sysfs folder ending in .../sdb/sdb1, whose parent is
    // the disk sdb. A device that is not in sysfs gives false.
    if (error)
        return false;
    return RemovableFlag(block / "removable") || RemovableFlag(block.parent_path() / "removable");
}

} // namespace platform
