/*
 * Runs Qt's own non-native file dialog with a proxy over its file model that shows a folder's type
 * and every modification date in Japanese, and passes every other cell through. Each picker builds
 * a dialog on the stack, sets its mode and options, installs the proxy and runs it modally; a
 * cancelled dialog answers an empty string or list.
 */
#include "frame/widgets/FileChooser.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace frame {

namespace {

// The columns of Qt's file model.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of a valid index over a QFileSystemModel is replaced; every other
    // role, or any other source model, passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTypeColumn && files->isDir(source))
            return QStringLiteral("フォルダー");
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

QString Run(QFileDialog& dialog) {
    SpeakJapanese(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

void SpeakJapanese(QFileDialog& dialog) {
    // A proxy model takes effect only in Qt's widget-based dialog, so the native dialog is turned
    // off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy's parent is the dialog, so it is deleted along with the dialog.
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
}

QStringList PickFilesToOpen(QWidget* parent, const QString& caption, const QString& directory,
                            const QString& filter) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    SpeakJapanese(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString PickFileToOpen(QWidget* parent, const QString& caption, const QString& directory,
                       const QString& filter) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

QString PickFileToSave(QWidget* parent, const QString& caption, const QString& directory,
                       const QString& filter, QFileDialog::Options options) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // setOptions replaces every option, so it has to come before Run, whose SpeakJapanese then
    // adds DontUseNativeDialog; in the other order the native dialog would come back.
    dialog.setOptions(options);
    return Run(dialog);
}

QString PickDirectory(QWidget* parent, const QString& caption, const QString& directory,
                      QFileDialog::Options options) {
    QFileDialog dialog(parent, caption, directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(options | QFileDialog::ShowDirsOnly);
    return Run(dialog);
}

} // namespace frame
