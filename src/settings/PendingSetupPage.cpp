/*
 * Builds the placeholder page: the title goes to the window, and one label whose text is also its
 * accessible name sits at the top above a stretch.
 */
#include "settings/PendingSetupPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace settings {

PendingSetupPage::PendingSetupPage(const QString& title, QWidget* parent) : SetupPage(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromUtf8(kPendingPageText), this);
    text->setAccessibleName(text->text());
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace settings
