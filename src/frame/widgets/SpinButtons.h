#pragma once
// Up and down arrows that step the number in a buddy edit field, also on the arrow keys pressed
// in the field, within a range.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace frame {

class SpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit SpinButtons(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return m_buddy; }
    void SetRange(int minimum, int maximum);
    // The buddy's number (the minimum when it holds none); setting it writes the buddy's text.
    int value() const;
    void SetValue(int value);
    // Steps the value by `steps` within the range.
    void StepBy(int steps);

signals:
    void valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum = 0;
    int m_maximum = 100;
};

} // namespace frame
