#pragma once
// The file chooser in Japanese. Qt's translations name its buttons and headers, but a folder's
// type ("Folder") has no translation and the dates follow the desktop's language, not the
// program's; a proxy over its file model says both in Japanese. Each function runs the chooser as
// the QFileDialog function it stands for (getOpenFileNames, getOpenFileName, getSaveFileName,
// getExistingDirectory) does and answers what it answers.

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace frame {

// Puts the Japanese proxy over `dialog`'s file model; before the dialog shows.
void SpeakJapanese(QFileDialog& dialog);

QStringList PickFilesToOpen(QWidget* parent, const QString& caption, const QString& directory = {},
                            const QString& filter = {});
QString PickFileToOpen(QWidget* parent, const QString& caption, const QString& directory = {},
                       const QString& filter = {});
QString PickFileToSave(QWidget* parent, const QString& caption, const QString& directory = {},
                       const QString& filter = {}, QFileDialog::Options options = {});
QString PickDirectory(QWidget* parent, const QString& caption, const QString& directory = {},
                      QFileDialog::Options options = QFileDialog::ShowDirsOnly);

} // namespace frame
