#pragma once
// A push button of the program's own themed look: its background is drawn by
// DrawThemedButtonBackground in three colours taken from the colour style (resting on the dialog
// colour, a light hover colour, a shaded focus colour); the caption is drawn by the Qt style.

#include <QColor>
#include <QPushButton>

namespace frame {

class ThemedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ThemedButton(const QString& text, QWidget* parent = nullptr);

    // Takes the three background colours of colour style `style` and repaints.
    void ApplyStyleColors(int style);
    QColor restingColor() const { return m_out; }
    QColor hoverColor() const { return m_in; }
    QColor focusColor() const { return m_focus; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_in;
    QColor m_out;
    QColor m_focus;
};

} // namespace frame
