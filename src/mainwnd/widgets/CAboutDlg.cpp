/*
 * Builds the About dialog as a white box. At the top sit the program icon and the version line.
 * Under them, in order, come a note when MissingLinksText reports something, a lead-in line, the
 * home page link and the mail link, each shown only when its field is filled. A right-aligned
 * close button comes last. The local Link helper makes labels that open their own targets, so the
 * dialog handles no link clicks itself.
 */
#include "mainwnd/widgets/CAboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/Icons.h"

namespace mainwnd {
namespace {

QLabel* Link(const QString& address, const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    // Both the target and the shown text are HTML-escaped, so characters such as & or " in either
    // one cannot break the anchor markup.
    label->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()));
    // Qt opens the target itself when the link is activated, so no linkActivated handler is
    // needed.
    label->setOpenExternalLinks(true);
    // Lets the link take keyboard focus and be activated from the keyboard, not only clicked.
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The accessible name is the plain text, without the anchor markup.
    label->setAccessibleName(text);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(const MakerLinks& links, QWidget* parent) : QDialog(parent) {
    setObjectName("aboutDialog");
    setWindowTitle(QString::fromStdString(AboutCaption()));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto* icon = new QLabel(this);
    icon->setObjectName("programIcon");
    icon->setPixmap(resources::Pixmap("app", 32));
    icon->setAccessibleName(QStringLiteral("Velmarquist"));
    auto* version = new QLabel(QString::fromStdString(AboutVersionLine()), this);
    version->setObjectName("versionLine");
    // Plain text, so nothing in the version string is read as markup.
    version->setTextFormat(Qt::PlainText);
    version->setAccessibleName(version->text());
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    close->setObjectName("closeButton");
    close->setAccessibleName(QStringLiteral("閉じる"));
    close->setIcon(resources::Icon("app"));
    // Being the default button, it lets Enter close the dialog through accept.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(version, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // A build without the maker's links says so, rather than leaving the user to look for them.
    if (const std::string missing = MissingLinksText(links); !missing.empty()) {
        auto* note = new QLabel(QString::fromStdString(missing), this);
        note->setObjectName("missingLinksNote");
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setAccessibleName(note->text());
        layout->addWidget(note);
    }
    // The links show only when the build names the maker.
    if (!links.homePage.empty() || !links.supportAddress.empty()) {
        // Shown when either link exists, so a build with only a mail address still gets the
        // lead-in.
        auto* latest = new QLabel(QStringLiteral("最新版は以下にあります"), this);
        latest->setObjectName("latestNote");
        latest->setAccessibleName(latest->text());
        layout->addWidget(latest);
    }
    if (!links.homePage.empty()) {
        const QString page = QString::fromStdString(links.homePage);
        // The home page address serves as both the link target and its visible text.
        layout->addWidget(Link(page, page, "homePageLink", this));
    }
    // The address gets a mailto: prefix, and the label reads "Mail" rather than the address.
    if (!links.supportAddress.empty())
        layout->addWidget(Link(QStringLiteral("mailto:") + QString::fromStdString(links.supportAddress),
                               QStringLiteral("Mail"), "mailLink", this));
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the close button to the right edge.
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace mainwnd
