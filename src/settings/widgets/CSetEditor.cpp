/*
 * Builds the external editor options page: the editor path with a browse button, the
 * removable-drive option, the parameter that names the source file, and the start-with-compose
 * option. Two hidden fields hold the text and HTML extensions. OnBrowse maps the stored path
 * through the data folder, starts a file dialog in that path's folder, or uses the chooseFile hook
 * when set, and puts the choice into the field.
 */
#include "settings/widgets/CSetEditor.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PathUtil.h"
#include "common/StoredPath.h"
#include "frame/widgets/FileChooser.h"
#include "settings/widgets/PageControls.h"

namespace settings {

CSetEditor::CSetEditor(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CSetEditor", QString::fromUtf8("外部エディター"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8("メール送信ダイアログで使用するエディターを指定します"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_editor = AddText("edit1020", label, this);
    QPushButton* browse = MakeButton(QString::fromUtf8("参照(&R)..."), "button1002", this);
    row->addWidget(m_editor, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(AddCheck(QString::fromUtf8("リムーバルドライブ指定(ドライブ名は起動ドライブ)(&V)"),
                               "check1055", this));
    auto* parameterLabel = new QLabel(QString::fromUtf8("ソースファイルを指定するパラメタ"), this);
    layout->addWidget(parameterLabel);
    layout->addWidget(AddText("edit1023", parameterLabel, this));
    layout->addWidget(AddLabel(
        QString::fromUtf8("ソースファイルを指定するときにパラメタが必要な場合は指定してください"), this));
    layout->addWidget(AddCheck(QString::fromUtf8("送信ダイアログ開始時に起動する(&S)"), "check1056", this));
    // The editor's file extensions: shown in fields kept hidden, never changed here.
    for (const auto& [id, extension] : {std::pair{"edit1315", common::kEditorTextExtension},
                                        std::pair{"edit1007", common::kEditorHtmlExtension}}) {
        // The field is parented to the page but not placed in the layout. Hiding it keeps it from
        // showing in the page's corner while it still carries its object name and value.
        auto* hidden = new QLineEdit(QString::fromLatin1(extension), this);
        hidden->setObjectName(QString::fromLatin1(id));
        hidden->setAccessibleName(QString::fromUtf8("拡張子"));
        hidden->hide();
    }
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &CSetEditor::OnBrowse);
}

void CSetEditor::OnBrowse() {
    // MapStoredPath turns the stored text into a real path using m_dataFolder. GetFolderOfPath
    // then keeps only its folder, so the dialog opens beside the current editor.
    const std::string shown = common::MapStoredPath(m_editor->text().toStdString(), m_dataFolder);
    const QString folder = QString::fromStdString(common::GetFolderOfPath(shown));
    // The chooseFile hook, when set, answers instead of the file dialog.
    const QString chosen = chooseFile ? chooseFile(folder)
                                      : frame::PickFileToOpen(this, QString::fromUtf8("外部エディターの選択"),
                                                              folder, QStringLiteral("all files(*)"));
    // A cancelled or empty choice leaves the field unchanged.
    if (!chosen.isEmpty())
        m_editor->setText(chosen);
}

} // namespace settings
