#pragma once
// Plays a sound file through the desktop's command-line player. The desktop sound theme's sounds
// are .oga files, which Qt's sound effect class cannot play; pw-play (PipeWire) or paplay
// (PulseAudio) can, and one of them is on nearly every desktop.

#include <string>

namespace platform {

// pw-play, else paplay, as found on the PATH; empty when neither is there.
std::string FindSoundPlayer();

// Starts the player on `file` as its one argument (no shell) and returns at once; false when no
// player was found or it could not be started.
bool PlaySoundFile(const std::string& file);

// What the status line says when no player was found.
constexpr const char* kNoSoundPlayerNote = "音声を再生するプログラム(pw-play, paplay)が見つかりません";

} // namespace platform
