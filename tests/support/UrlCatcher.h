#pragma once
// Receives the addresses of one scheme that the window hands to the desktop, for as long as it
// lives, so a test sees what would have opened without starting a program.

#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

namespace testsupport {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QString& scheme = QStringLiteral("file"));
    ~UrlCatcher() override;

    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url);

private:
    QString m_scheme;
};

} // namespace testsupport
