/*
 * Finds pw-play, else paplay, on the PATH and starts it detached on one sound file, passed as its
 * lone argument so no shell parses it.
 */
#include "platform/SoundPlayer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

std::string FindSoundPlayer() {
    for (const char* name : {"pw-play", "paplay"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found.toStdString();
    }
    return {};
}

bool PlaySoundFile(const std::string& file) {
    const std::string player = FindSoundPlayer();
    if (player.empty())
        return false;
    return QProcess::startDetached(QString::fromStdString(player), {QString::fromStdString(file)});
}

} // namespace platform
