#pragma once
// The themed buttons that show an image: the button bar's large ones (32x32 image above the caption)
// and the small ones of the panes.

#include "frame/widgets/ThemedButton.h"

namespace mainwnd {

// A button of the button bar: the themed background, its 32x32 image centred at the top and the
// caption (with its mnemonic underlined) below the image.
class LargeButton : public frame::ThemedButton {
    Q_OBJECT
public:
    explicit LargeButton(const QString& text, QWidget* parent = nullptr);

    static constexpr int kIconSize = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A themed button with a 16x16 (or 32x32) image and an optional caption; the framed ones get the
// themed outline, the others lie flat on the window's background.
class IconButton : public frame::ThemedButton {
    Q_OBJECT
public:
    explicit IconButton(const QString& text, bool framed, QWidget* parent = nullptr);

    bool framed() const { return m_framed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_framed;
};

} // namespace mainwnd
