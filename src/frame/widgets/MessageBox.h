#pragma once
// Message boxes with the product name as caption. Without a screen to show them on (the offscreen
// and minimal platforms of tests and scripts) the text goes to standard error instead, so a run
// without a display never waits for a click that cannot come.

#include <QMessageBox>
#include <QString>

#include "frame/UserPrompts.h"

class QWidget;

namespace frame {

QMessageBox::Icon ToBoxIcon(MessageIcon icon);
// An empty caption is the product name.
void ShowMessageBox(QWidget* parent, const QString& text, MessageIcon icon, const QString& caption = {});
// An OK/Cancel question with the warning icon; true for OK. Without a screen: the text goes to
// standard error and the answer is Cancel.
bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption = {});
// True without a screen to show windows on (the offscreen and minimal platforms): nothing can
// answer a question or a prompt there.
bool IsHeadless();

} // namespace frame
