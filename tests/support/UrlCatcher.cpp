/*
 * Registers this object as the desktop handler for one scheme while it lives, keeping each address
 * handed to it in urls.
 */
#include "support/UrlCatcher.h"

#include <QDesktopServices>

namespace testsupport {

UrlCatcher::UrlCatcher(const QString& scheme) : m_scheme(scheme) {
    // Qt calls the slot by this name, so renaming open() would silently stop the catching.
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void UrlCatcher::open(const QUrl& url) {
    urls.push_back(url);
}

} // namespace testsupport
