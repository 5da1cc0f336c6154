#pragma once
// The explicit copy commands of web mail (a login, a signature): the text goes to the clipboard
// marked secret, so clipboard managers keep no copy, and is cleared after a while unless the
// user copied something else meanwhile.

#include <QObject>
#include <QString>
#include <QTimer>

namespace frame {

class SecretClipboard : public QObject {
    Q_OBJECT
public:
    static constexpr int kClearAfterMs = 30 * 1000;
    // The hint clipboard managers read ("secret": keep no history of it).
    static const QString kHintFormat;

    explicit SecretClipboard(int clearAfterMs = kClearAfterMs, QObject* parent = nullptr);
    // The program's one instance, made on first use on the window's thread, gone with the
    // application.
    static SecretClipboard& Shared();
    // Puts `text` on the clipboard, marked secret; an empty text empties the clipboard.
    void Copy(const QString& text);
    // True until the copy's time is up.
    bool pending() const { return m_clear.isActive(); }

private:
    void ClearIfUnchanged();

    QTimer m_clear;
    QString m_copied;
};

} // namespace frame
