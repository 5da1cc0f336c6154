#pragma once
// The progress popup of a long operation (list rebuild, taking the mail environment out or back,
// folder imports): a top-most window with a centred text and a progress bar. The operation drives
// it from the user-interface thread while its work runs as a background job; the close box (and
// Esc, where the operation allows it) cancels. The window remembers where the user left it.

#include <QString>
#include <QWidget>

class QEvent;
class QLabel;
class QProgressBar;

namespace platform {
class Profile;
}

namespace frame {

class CProgressWnd : public QWidget {
    Q_OBJECT
public:
    // The profile keeps the window's position; without one it is always centred and nothing is saved.
    explicit CProgressWnd(platform::Profile* profile = nullptr);
    ~CProgressWnd() override;

    // Shows the window with `caption` over `parent` (the main window when null); smooth asks for
    // a continuous bar. False when it was made already.
    bool Create(QWidget* parent, const QString& caption, bool smooth = false);
    void SetRange(int lower, int upper, int step = 1);
    // The text above the bar, cut to 511 Shift-JIS bytes.
    void SetText(const QString& text);
    // Moves the bar (showing a window hidden by a cancel again); answers the previous position.
    int SetPos(int position);
    // While on, an Esc pressed anywhere in the program cancels the operation.
    void SetEscCancels(bool on);
    // The user cancelled: the caller stops its work.
    bool Cancelled() const { return m_cancelled; }
    // Saves the position and closes the window; also done by the destructor.
    void DestroyWindow();

    // Whether the position is restored from and saved to the profile (on by default).
    void SetSavePosition(bool on) { m_savePosition = on; }
    QString text() const;
    int position() const { return m_position; }

    // The profile section and keys of the saved position.
    static constexpr const char* kProfileSection = "Settings";
    static constexpr int kMaxTextBytes = 511;

signals:
    // The user cancelled (close box or Esc), once.
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();
    void LayoutControls();
    void PlaceWindow(QWidget* parent);

    platform::Profile* m_profile;
    bool m_created = false;
    bool m_cancelled = false;
    bool m_savePosition = true;
    bool m_escCancels = false; // an application-wide filter is installed while true
    int m_position = 0;
    int m_step = 1;
    int m_lower = 0;
    int m_upper = 100;
    int m_textLines = 4;
    QLabel* m_text;
    QProgressBar* m_bar;
};

} // namespace frame
