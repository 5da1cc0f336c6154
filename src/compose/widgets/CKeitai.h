#pragma once
// The phone-screen preview: a small dark window with the sender and subject above the body, the
// body wrapped at the window's edge character by character, and two page buttons that scroll one
// line and repeat, faster and faster, while held. It opens at the remembered rectangle and leaves
// its rectangle there when the user moved or sized it.

#include <QDialog>
#include <QTimer>

#include "common/AppSettings.h"
#include "compose/PhoneText.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace compose {

class CKeitai : public QDialog {
    Q_OBJECT
public:
    // The repeat timing of a held page button.
    static constexpr int kFirstRepeatMs = 300;
    static constexpr int kRepeatStepMs = 20;
    static constexpr int kFastestRepeatMs = 50;

    // `saved` is the remembered rectangle: read now, written when the dialog ends.
    CKeitai(const KeitaiMail& mail, common::StoredRect* saved, QWidget* parent = nullptr);
    ~CKeitai() override;

    QPlainTextEdit* bodyView() const { return m_body; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* upButton() const { return m_up; }
    QLineEdit* senderField() const { return m_sender; }
    // 0 none held, 1 down, 2 up; the period of the next repeat.
    int repeatDirection() const { return m_direction; }
    int repeatPeriod() const { return m_period; }
    const common::StoredRect& rect() const { return m_rect; }

    // One line down or up (what the buttons do on release).
    void LineDown();
    void LineUp();
    // One tick of the repeat timer: the held button's line, then the next, shorter period.
    void OnRepeat();
    bool IsRepeating() const { return m_repeat.isActive(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void StartRepeat(int direction);
    void StopRepeat();
    void Scroll(int lines);
    void RememberRect(const QEvent* event);

    common::StoredRect* m_saved;
    common::StoredRect m_rect{};
    QLabel* m_fromLabel;
    QLabel* m_subjLabel;
    QLineEdit* m_sender;
    QLineEdit* m_subject;
    QPlainTextEdit* m_body;
    QPushButton* m_down;
    QPushButton* m_up;
    QLabel* m_icon;
    QTimer m_repeat;
    int m_direction = 0;
    int m_period = kFirstRepeatMs;
};

} // namespace compose
