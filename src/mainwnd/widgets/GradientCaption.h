#pragma once
// A caption bar: its text in white over a colour running from left to right between two colours.

#include <QColor>
#include <QLabel>

namespace mainwnd {

class GradientCaption : public QLabel {
    Q_OBJECT
public:
    explicit GradientCaption(const QString& text, QWidget* parent = nullptr);

    void SetColors(const QColor& start, const QColor& end);
    QColor startColor() const { return m_start; }
    QColor endColor() const { return m_end; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_start;
    QColor m_end;
};

} // namespace mainwnd
