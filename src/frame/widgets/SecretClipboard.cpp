/*
 * Puts secret text on the system clipboard with a password-manager hint and starts a single-shot
 * timer; when the timer fires, the clipboard is cleared only if it still holds that same hinted
 * text.
 */
#include "frame/widgets/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace frame {

const QString SecretClipboard::kHintFormat = QStringLiteral("x-kde-passwordManagerHint");

SecretClipboard::SecretClipboard(int clearAfterMs, QObject* parent) : QObject(parent) {
    m_clear.setSingleShot(true);
    m_clear.setInterval(clearAfterMs);
    connect(&m_clear, &QTimer::timeout, this, &SecretClipboard::ClearIfUnchanged);
}

SecretClipboard& SecretClipboard::Shared() {
    static QPointer<SecretClipboard> shared;
    // The QPointer goes null once the application deletes the instance, so a later call makes a
    // fresh instance instead of returning a dangling reference.
    if (!shared)
        shared = new SecretClipboard(kClearAfterMs, QCoreApplication::instance());
    return *shared;
}

void SecretClipboard::Copy(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Stopping first keeps an earlier copy's timer from clearing this text early; an empty text
    // leaves the timer stopped.
    m_clear.stop();
    if (text.isEmpty()) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kHintFormat, QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    m_copied = text;
    m_clear.start();
}

void SecretClipboard::ClearIfUnchanged() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* now = clipboard->mimeData();
    // Only our own copy goes: a text the user copied since stays.
    if (now && now->hasFormat(kHintFormat) && now->text() == m_copied)
        clipboard->clear();
    m_copied.clear();
}

} // namespace frame
