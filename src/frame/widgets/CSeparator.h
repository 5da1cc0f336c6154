#pragma once
// An etched line between groups of controls, with an optional caption over it: vertical when the
// control is taller than wide, else horizontal through its middle.

#include <QWidget>

namespace frame {

class CSeparator : public QWidget {
    Q_OBJECT
public:
    explicit CSeparator(QWidget* parent = nullptr);
    explicit CSeparator(const QString& text, QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString text() const { return m_text; }
    // Where the caption sits on the line: Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight.
    void SetTextAlignment(Qt::Alignment alignment);
    // Shows "&" as it stands instead of as the mark of a mnemonic.
    void SetNoPrefix(bool on);

    // The caption as drawn, with its two blanks of margin on the line's side(s).
    QString PaddedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_noPrefix = false;
};

} // namespace frame
