#pragma once
// The About box: the program's picture, name and version, and the maker's home page and mail
// address as links when the build names them; a line says which of them (and the online help)
// this build has none of.

#include <QDialog>

#include "mainwnd/MakerMail.h"

namespace mainwnd {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const MakerLinks& links, QWidget* parent = nullptr);
};

} // namespace mainwnd
