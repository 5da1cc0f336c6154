#pragma once
// Small helpers the settings pages share: controls made with their caption as accessible name,
// and the information box that records its text for whoever checks the page.

#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace settings {

// A caption without its mnemonic "&" (and without the "(&X)" that carries it).
QString AccessibleCaption(const QString& caption);
// `id` names the control ("check1055", "button1562" ...) for whoever looks it up.
QCheckBox* MakeCheckBox(const QString& caption, const char* id, QWidget* parent);
QRadioButton* MakeRadioButton(const QString& caption, const char* id, QWidget* parent);
QPushButton* MakeButton(const QString& caption, const char* id, QWidget* parent);
// "設定数の最大値 %d　を超えました。" with the limit.
QString LimitReachedText(int limit);
// "最大 %d件登録できます" with the limit.
QString LimitNoteText(int limit);

} // namespace settings
