#include "frame/widgets/AccessibleNames.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <utility>

namespace frame {

namespace {

// Japanese script (kana, kanji, full-width and half-width forms, their punctuation) is written
// without spaces between words.
bool WrittenWithoutSpaces(QChar character) {
    return character.unicode() >= 0x2E80;
}

} // namespace

QString OneLine(const QString& text) {
    static const QRegularExpression kBreak(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    const QString trimmed = text.trimmed();
    QString line;
    line.reserve(trimmed.size());
    qsizetype from = 0;
    for (auto match = kBreak.globalMatch(trimmed); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        line += QStringView(trimmed).mid(from, found.capturedStart() - from);
        const QChar before = trimmed.at(found.capturedStart() - 1);
        const QChar after = trimmed.at(found.capturedEnd());
        if (!WrittenWithoutSpaces(before) && !WrittenWithoutSpaces(after))
            line += QLatin1Char(' ');
        from = found.capturedEnd();
    }
    line += QStringView(trimmed).mid(from);
    return line;
}

QString AccessibleCaption(const QString& caption) {
    static const QRegularExpression kMnemonicTail(QStringLiteral("\\s*\\(&.\\)"));
    // A key letter glued to a caption written without spaces ("受信&R") is no part of its words:
    // it shows only to mark the key, and a reader would say it as a stray letter.
    static const QRegularExpression kGluedMnemonic(
        QStringLiteral("(?<=[\\x{2E80}-\\x{FFFF}])&[A-Za-z0-9](?![A-Za-z0-9])"));
    // The dots that say a button opens a dialog are read out as dots.
    static const QRegularExpression kEllipsis(QStringLiteral("(\\.\\.\\.|\u2026)\\s*$"));
    QString text = caption;
    text.remove(kMnemonicTail);
    text.remove(kGluedMnemonic);
    text.remove(QLatin1Char('&'));
    text.remove(kEllipsis);
    return OneLine(text);
}

void NameInnerParts(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (QLineEdit* edit = combo->lineEdit())
            edit->setAccessibleName(combo->accessibleName());
        return;
    }
    auto* calendar = qobject_cast<QCalendarWidget*>(control);
    if (!calendar)
        return;
    const std::pair<const char*, QString> parts[] = {
        {"qt_calendar_prevmonth", QStringLiteral("前の月")},
        {"qt_calendar_nextmonth", QStringLiteral("次の月")},
        {"qt_calendar_yearedit", QStringLiteral("年")},
        {"qt_calendar_calendarview", calendar->accessibleName()},
    };
    for (const auto& [part, name] : parts)
        if (auto* widget = calendar->findChild<QWidget*>(QLatin1String(part)))
            widget->setAccessibleName(name);
}

void NameMessageText(QMessageBox& box) {
    // Qt's own labels of the message and of its informative text.
    for (const char* part : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(part)))
            label->setAccessibleName(OneLine(label->text()));
}

void NameAfterLabel(QLabel* label) {
    // A label shows its "&" as a mnemonic only when it has a buddy to take the key to.
    QWidget* buddy = label->buddy();
    const QString name = buddy ? AccessibleCaption(label->text()) : OneLine(label->text());
    label->setAccessibleName(name);
    if (buddy && buddy->accessibleName().isEmpty())
        buddy->setAccessibleName(name);
}

void DescribeAsCheckBox(QTreeWidgetItem& item, int column) {
    item.setData(column, Qt::AccessibleDescriptionRole, QStringLiteral("チェックボックス"));
}

} // namespace frame
