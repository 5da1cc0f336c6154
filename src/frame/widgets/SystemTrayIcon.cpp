// The tray icon on QSystemTrayIcon.

#include "frame/widgets/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "resources/Icons.h"

namespace frame {
namespace {

// The program look, and any value outside the enum, falls through to the program's own icon.
const char* IconName(TrayLook look) {
    switch (look) {
    case TrayLook::kReceiving:
        return "tray-receiving";
    case TrayLook::kNewMail:
        return "tray-new-mail";
    case TrayLook::kProgram:
        break;
    }
    return "app";
}

// The two menu actions and a left click call the interface's callbacks, each only when it is set,
// so an unset one does nothing.
class SystemTrayIcon : public TrayIcon {
public:
    explicit SystemTrayIcon(QWidget* window) : m_icon(window) {
        m_menu.addAction(QStringLiteral("メールを受信する"), [this] {
            if (onReceive)
                onReceive();
        });
        m_menu.addAction(QStringLiteral("終了する"), [this] {
            if (onExit)
                onExit();
        });
        m_icon.setContextMenu(&m_menu);
        QObject::connect(&m_icon, &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Only a plain click (Trigger) reaches onLeftClick; a right click
                             // opens the context menu instead.
                             if (reason == QSystemTrayIcon::Trigger && onLeftClick)
                                 onLeftClick();
                         });
    }

    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void Show(TrayLook look, const std::string& tip) override {
        m_icon.setIcon(resources::Icon(IconName(look)));
        m_icon.setToolTip(QString::fromStdString(tip));
        m_icon.show();
    }

    // Hides rather than destroys, so a later Show brings the same icon back.
    void Remove() override { m_icon.hide(); }

private:
    // Declared before the icon, so it is destroyed after the icon that holds a pointer to it.
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

} // namespace

std::unique_ptr<TrayIcon> MakeSystemTrayIcon(QWidget* window) {
    return std::make_unique<SystemTrayIcon>(window);
}

} // namespace frame
