/*
 * Builds the farewell dialog around a Steps bundle of callbacks: a read-only text pane, and
 * opinion, folder, remove and close buttons. Refresh asks the callbacks for the current text and
 * for whether anything lies outside the folder. It runs once at the end of construction and again
 * after each removal, so the pane and the remove button always match what the last removal left.
 * The opinion button ends the dialog with accept and close ends it with reject; folder and remove
 * leave it open.
 */
#include "mainwnd/widgets/CBye.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwnd {
namespace {

QPushButton* Button(const QString& caption, const QString& name, const QString& accessible, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessible);
    return button;
}

} // namespace

// m_text and m_remove are created in the initializer list because Refresh, called at the end of
// the body, uses both.
CBye::CBye(Steps steps, QWidget* parent)
    : QDialog(parent), m_steps(std::move(steps)), m_text(new QPlainTextEdit(this)),
      m_remove(Button(QStringLiteral("外のファイルを削除(&R)"), "removeOutside",
                      QStringLiteral("外のファイルを削除"), this)) {
    setObjectName("farewellDialog");
    setWindowTitle(QStringLiteral("Velmarquistの削除にあたって..."));
    m_text->setObjectName("farewellText");
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("削除にあたって"));
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ffffdc; }"));
    m_text->setMinimumSize(520, 320);
    auto* opinion = Button(QStringLiteral("ご意見(&A)"), "opinionButton", QStringLiteral("ご意見"), this);
    // When canSendOpinion is false, the only way out is close, which rejects.
    opinion->setEnabled(m_steps.canSendOpinion);
    auto* folder = Button(QStringLiteral("フォルダ(&F)"), "folderButton", QStringLiteral("フォルダ"), this);
    auto* close = Button(QStringLiteral("閉じる(&C)"), "closeButton", QStringLiteral("閉じる"), this);
    // Accept only ends the dialog; whatever follows an accepted result is up to the caller.
    connect(opinion, &QPushButton::clicked, this, &QDialog::accept);
    // Opening the folder leaves the dialog open.
    connect(folder, &QPushButton::clicked, this, [this] { m_steps.openFolder(); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Refresh runs right after removeOutside returns, so it sees the result only if the
        // removal has finished by then.
        m_steps.removeOutside();
        Refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    // Buttons run left to right as opinion, folder, remove, with close pushed to the far right by
    // the stretch.
    for (QPushButton* button : {opinion, folder, m_remove})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    Refresh();
}

void CBye::Refresh() {
    m_text->setPlainText(
        QString::fromStdString(m_steps.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The remove button is on only while hasOutside reports files outside; after everything is
    // removed, it greys out on the next Refresh.
    m_remove->setEnabled(m_steps.hasOutside());
}

} // namespace mainwnd
