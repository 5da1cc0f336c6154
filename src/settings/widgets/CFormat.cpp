/*
 * Builds the signatures page and moves the three signatures between their files and the fields.
 * Load reads the set through LoadSaveSignatures, fills the names, the texts and the hidden default
 * radios, and takes the quote flag from AppSettings. Store writes the fields back as a whole set.
 * Texts pass through SignatureTextForField and SignatureTextFromField, so the fields hold bare
 * newlines. Name fields are cut to 48 Shift-JIS bytes both as the user types and on load.
 */
#include "settings/widgets/CFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ShiftJis.h"
#include "common/Signatures.h"
#include "frame/widgets/MessageBox.h"
#include "resources/Icons.h"
#include "settings/widgets/PageControls.h"

namespace settings {
namespace {

// Byte limit for a signature name, counted the way SjisByteCount measures it.
constexpr int kNameBytes = 48;
// Names shown when the stored name is empty; like the id arrays below, each array is indexed by
// signature number 0 to 2.
const char* const kDefaultNames[3] = {"署名１", "署名２", "署名３"};
const char* const kNameIds[3] = {"edit1103", "edit1104", "edit1108"};
const char* const kTextIds[3] = {"edit1102", "edit1105", "edit1109"};
const char* const kCopyIds[3] = {"button1132", "button1133", "button1134"};
const char* const kRadioIds[3] = {"radio1059", "radio1061", "radio1062"};

// A name field holds at most 48 Shift-JIS bytes; a longer input is cut without splitting a character.
void LimitNameBytes(QLineEdit* field) {
    const std::string text = field->text().toStdString();
    // A name within the limit is left alone, so typing below 48 bytes never rewrites the field.
    if (common::SjisByteCount(text) <= kNameBytes)
        return;
    field->setText(QString::fromStdString(common::CopyCharsDbcs(text, kNameBytes + 1)));
}

} // namespace

QString SignatureTextForField(const std::string& stored) {
    // Example: "a\r\nb\r\n" becomes "a\nb". Only one trailing newline is dropped, so a stored
    // blank last line, "a\r\n\r\n", shows as "a\n".
    QString text = QString::fromStdString(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

std::string SignatureTextFromField(const QString& field) {
    // An empty field stays empty rather than becoming a lone CR-LF.
    if (field.isEmpty())
        return {};
    QString text = field;
    // Order matters: CR-LF pairs are folded first so the lone-CR step cannot turn them into two
    // breaks. Then every LF becomes CR-LF, so "a\r\nb\rc" becomes "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The added CR-LF ends the last line, so the field "a" is stored as "a\r\n" and
    // SignatureTextForField turns it back into "a".
    return text.toStdString() + "\r\n";
}

CFormat::CFormat(common::AppSettings& settings, std::filesystem::path mailRoot, QWidget* parent)
    : SetupPage(parent), m_settings(settings), m_mailRoot(std::move(mailRoot)) {
    setObjectName(QStringLiteral("CFormat"));
    setWindowTitle(QString::fromUtf8("署名"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromUtf8("メール送信時の署名を設定します"), this);
    heading->setAccessibleName(heading->text());
    layout->addWidget(heading);

    auto* grid = new QGridLayout;
    for (int i = 0; i < common::kSignatureCount; ++i) {
        const auto n = static_cast<size_t>(i);
        m_names[n] = new QLineEdit(this);
        m_names[n]->setObjectName(QString::fromLatin1(kNameIds[i]));
        m_names[n]->setAccessibleName(QString::fromUtf8(kDefaultNames[i]));
        // textEdited fires only on user edits, not on setText, so the cut inside LimitNameBytes
        // does not call it again.
        connect(m_names[n], &QLineEdit::textEdited, this, [field = m_names[n]] { LimitNameBytes(field); });
        m_texts[n] = new QPlainTextEdit(this);
        m_texts[n]->setObjectName(QString::fromLatin1(kTextIds[i]));
        m_texts[n]->setAccessibleName(QString::fromUtf8(kDefaultNames[i]) + QString::fromUtf8(" 本文"));
        m_texts[n]->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: #E9E9E9; }"));
        m_copy[n] = MakeButton(QString::fromUtf8("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ←"), kCopyIds[i], this);
        m_copy[n]->setIcon(resources::Icon("compose-copy"));
        connect(m_copy[n], &QPushButton::clicked, this, [this, i] { OnCopySignature(i); });
        // The default signature is carried by buttons the page does not show.
        m_default[n] = MakeRadioButton(QString::fromUtf8("既定値にする"), kRadioIds[i], this);
        m_default[n]->hide();
        // Each signature takes two grid rows: the name and the copy button on row 2i, and the text
        // across both columns on row 2i+1.
        grid->addWidget(m_names[n], i * 2, 0);
        grid->addWidget(m_copy[n], i * 2, 1);
        grid->addWidget(m_texts[n], i * 2 + 1, 0, 1, 2);
    }
    layout->addLayout(grid);

    auto* group = new QGroupBox(QString::fromUtf8("引用文の差込"), this);
    group->setObjectName(QStringLiteral("group1019"));
    group->setAccessibleName(group->title());
    auto* groupLayout = new QVBoxLayout(group);
    m_quotes = MakeCheckBox(QString::fromUtf8("引用文を署名に差し込む(&Q)"), "check1055", group);
    groupLayout->addWidget(m_quotes);
    auto* note =
        new QLabel(QString::fromUtf8("署名本文に[@]を記入するとその位置に引用文を差し込みます。"), group);
    note->setAccessibleName(note->text());
    groupLayout->addWidget(note);
    layout->addWidget(group);
}

void CFormat::Load() {
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, m_mailRoot);
    for (int i = 0; i < common::kSignatureCount; ++i) {
        const auto n = static_cast<size_t>(i);
        const std::string& name = signatures.names[n];
        // An empty stored name shows the default name for that signature.
        m_names[n]->setText(QString::fromStdString(name.empty() ? kDefaultNames[i] : name));
        // setText does not emit textEdited, so a long stored name is cut here explicitly.
        LimitNameBytes(m_names[n]);
        m_texts[n]->setPlainText(SignatureTextForField(signatures.texts[n]));
        // The copy button is shown only for a signature whose stored text is not empty.
        m_copy[n]->setVisible(!signatures.texts[n].empty());
    }
    // Any signatureDefault outside 0 to 2 falls back to signature 0, so -1 or 5 both check the
    // first radio, and one radio is always checked after Load.
    const int choice =
        m_settings.signatureDefault >= 0 && m_settings.signatureDefault < 3 ? m_settings.signatureDefault : 0;
    m_default[static_cast<size_t>(choice)]->setChecked(true);
    m_quotes->setChecked(m_settings.signatureQuotes != 0);
}

bool CFormat::Store() {
    common::CSignatureSet signatures;
    for (size_t n = 0; n < 3; ++n) {
        signatures.names[n] = m_names[n]->text().toStdString();
        signatures.texts[n] = SignatureTextFromField(m_texts[n]->toPlainText());
        // The three radios share a parent and are auto-exclusive, so at most one sets
        // defaultChoice; with none checked the set keeps its initial value.
        if (m_default[n]->isChecked())
            signatures.defaultChoice = static_cast<int>(n);
    }
    // The default choice goes into the settings before the save is tried, so it is kept even when
    // writing fails.
    m_settings.signatureDefault = signatures.defaultChoice;
    // A failed save is only reported: Store still returns true, and the quote flag below is still
    // stored.
    if (!common::LoadSaveSignatures(common::SignatureMode::Save, signatures, m_mailRoot)) {
        const QString text = QString::fromUtf8(common::kSignatureSaveFailedMessage);
        if (showMessage)
            showMessage(text);
        else
            frame::ShowMessageBox(this, text, frame::MessageIcon::Warning);
    }
    m_settings.signatureQuotes = m_quotes->isChecked() ? 1 : 0;
    return true;
}

void CFormat::OnCopySignature(int signature) {
    QPlainTextEdit* field = m_texts[static_cast<size_t>(signature)];
    // Selecting everything highlights what was copied. The clipboard gets the field's text with
    // bare newlines, not the stored CR-LF form.
    field->selectAll();
    QApplication::clipboard()->setText(field->toPlainText());
}

} // namespace settings
