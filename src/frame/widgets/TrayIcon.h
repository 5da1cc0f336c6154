#pragma once
// The program's icon in the desktop's tray, behind an interface so the window's tray rules run
// the same with the system's tray, without one, and in tests.

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace frame {

enum class TrayLook { kProgram, kReceiving, kNewMail };

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Whether a tray host shows icons now.
    virtual bool IsAvailable() const = 0;
    // Shows the icon, or changes the one shown, with a look and a tip.
    virtual void Show(TrayLook look, const std::string& tip) = 0;
    virtual void Remove() = 0;

    // What the user did on the icon: a left click, and the two commands of its menu.
    std::function<void()> onLeftClick;
    std::function<void()> onReceive;
    std::function<void()> onExit;
};

using TrayIconMaker = std::function<std::unique_ptr<TrayIcon>(QWidget* window)>;

// The desktop's tray (QSystemTrayIcon) with the menu "メールを受信する" and "終了する".
std::unique_ptr<TrayIcon> MakeSystemTrayIcon(QWidget* window);

} // namespace frame
