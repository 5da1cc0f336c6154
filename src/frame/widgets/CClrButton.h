#pragma once
// A push button in colours of its own, drawn in the classic three-dimensional manner: used as a
// colour swatch (the folder settings dialog) and as a coloured button. Disabled, its text is
// embossed in white and grey.

#include <QColor>
#include <QPushButton>

namespace frame {

class CClrButton : public QPushButton {
    Q_OBJECT
public:
    explicit CClrButton(QWidget* parent = nullptr);
    explicit CClrButton(const QString& text, QWidget* parent = nullptr);

    // Sets the text and background colours, puts the disabled background back to the button face
    // colour and repaints.
    void SetColors(const QColor& text, const QColor& background);
    // The text colour.
    QColor GetColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawFrame(QPainter& painter, const QRect& rect, bool pressed) const;

    QColor m_textColor;
    QColor m_background;
    QColor m_disabledBackground;
    QColor m_light;      // the 3-D light colour
    QColor m_highlight;  // the button highlight colour
    QColor m_shadow;     // the button shadow colour
    QColor m_darkShadow; // the 3-D dark shadow colour
};

} // namespace frame
