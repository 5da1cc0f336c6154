// The HTML row's images and the colour popup's items, painted here.

#include "compose/widgets/ComposeHtmlDrawing.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidgetAction>

#include "compose/ComposeHtmlIds.h"
#include "resources/Icons.h"

namespace compose {

namespace {

// Draws one 13-pixel Sans letter in dark grey, centred in the 16 x 16 image. The flags pick bold,
// italic or underline for the B, I, U and A glyphs.
void DrawLetter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
}

void DrawLines(QPainter& p, Qt::Alignment align) {
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    const int widths[] = {12, 8, 12, 8};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == Qt::AlignLeft ? 2 : align == Qt::AlignRight ? 14 - w : (16 - w) / 2;
        p.drawLine(x, 3 + i * 3, x + w - 1, 3 + i * 3);
    }
}

// The widget inside a colour popup's QWidgetAction. It paints itself through DrawColorMenuItem,
// using the hover state as "selected", and triggers its action on a left-button release.
class ColorItem : public QWidget {
public:
    ColorItem(QWidgetAction* action, QColor colour, QString name, bool textColour, QFont font)
        : m_action(action), m_colour(colour), m_name(std::move(name)), m_text(textColour),
          m_font(std::move(font)) {
        setFixedSize(textColour ? 70 : 30, 16);
        setMouseTracking(true);
        // Text colours are named by their trimmed name, backgrounds by the colour's hex name,
        // matching the action text that AddColorMenuItem sets.
        setAccessibleName(m_text ? m_name.trimmed() : m_colour.name());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        DrawColorMenuItem(p, rect(), m_colour, m_name, m_text, m_hover, m_font);
    }
    void enterEvent(QEnterEvent*) override {
        m_hover = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        m_hover = false;
        update();
    }
    // Releases of any other button are ignored.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        m_action->trigger();
        // A widget item does not end its menu by itself: close the popup and its submenus.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* menu = qobject_cast<QMenu*>(up))
                menu->close();
        }
    }

private:
    QWidgetAction* m_action;
    QColor m_colour;
    QString m_name;
    bool m_text;
    QFont m_font;
    bool m_hover = false;
};

// A light-blue 14 x 10 frame with a green hill inside and a small yellow sun at the upper right.
void DrawImageGlyph(QPainter& p) {
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xD8, 0xEC, 0xFF));
    p.drawRect(1, 3, 14, 10);
    QPainterPath hill;
    hill.moveTo(2, 12);
    hill.lineTo(6, 7);
    hill.lineTo(9, 10);
    hill.lineTo(11, 8);
    hill.lineTo(14, 12);
    hill.closeSubpath();
    p.fillPath(hill, QColor(0x3A, 0x9A, 0x3A));
    p.setBrush(QColor(0xF0, 0xC0, 0x20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11.5, 5.5), 1.5, 1.5);
}

// The drawn image of each formatting command.
struct FormatGlyph {
    int command;
    void (*draw)(QPainter& p);
};

// Searched by command id. A command missing from the table gets a blank transparent image; the two
// font-size commands never reach it because they return resource icons first.
const FormatGlyph kFormatGlyphs[] = {
    {kCmdHtmlBold, [](QPainter& p) { DrawLetter(p, QStringLiteral("B"), true, false, false); }},
    {kCmdHtmlItalic, [](QPainter& p) { DrawLetter(p, QStringLiteral("I"), false, true, false); }},
    {kCmdHtmlUnderline, [](QPainter& p) { DrawLetter(p, QStringLiteral("U"), false, false, true); }},
    {kCmdHtmlAlignLeft, [](QPainter& p) { DrawLines(p, Qt::AlignLeft); }},
    {kCmdHtmlCenter, [](QPainter& p) { DrawLines(p, Qt::AlignHCenter); }},
    {kCmdHtmlAlignRight, [](QPainter& p) { DrawLines(p, Qt::AlignRight); }},
    {kCmdHtmlColorPopup,
     [](QPainter& p) {
         // The letter sits above a red bar 12 x 3 at y = 13.
         DrawLetter(p, QStringLiteral("A"), true, false, false);
         p.fillRect(2, 13, 12, 3, QColor(0xE0, 0x20, 0x20));
     }},
    {kCmdHtmlImage, DrawImageGlyph},
    {kCmdHtmlLink,
     [](QPainter& p) {
         p.setPen(QPen(QColor(0x20, 0x50, 0xC0), 1.6));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(QRectF(1.5, 5.5, 8, 5), 2.5, 2.5);
         p.drawRoundedRect(QRectF(6.5, 5.5, 8, 5), 2.5, 2.5);
     }},
    {kCmdHtmlLine,
     [](QPainter& p) {
         p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
         p.drawLine(1, 8, 15, 8);
     }},
    {kCmdHtmlDefaults,
     [](QPainter& p) {
         p.setPen(QColor(0x40, 0x40, 0x40));
         p.setBrush(Qt::white);
         p.drawRect(2, 1, 11, 14);
         p.fillRect(4, 4, 7, 3, QColor(0x30, 0x80, 0xE0));
         p.fillRect(4, 9, 7, 1, QColor(0x60, 0x60, 0x60));
         p.fillRect(4, 11, 5, 1, QColor(0x60, 0x60, 0x60));
     }},
};

} // namespace

// Every command except the two font-size ones is painted with antialiasing on a transparent 16 x
// 16 pixmap.
QIcon HtmlFormatIcon(int command) {
    if (command == kCmdHtmlFontLarger)
        return resources::Icon("font-larger");
    if (command == kCmdHtmlFontSmaller)
        return resources::Icon("font-smaller");
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const FormatGlyph& glyph : kFormatGlyphs) {
        if (glyph.command == command)
            glyph.draw(p);
    }
    // Painting must end before the pixmap is turned into the icon.
    p.end();
    return QIcon(image);
}

void DrawColorMenuItem(QPainter& painter, const QRect& item, const QColor& colour, const QString& name,
                       bool textColour, bool selected, const QFont& font) {
    // The save and restore leave the caller's painter font and pen as they were.
    painter.save();
    painter.setFont(font);
    const QString glyph = QStringLiteral("■");
    if (selected)
        painter.fillRect(item, colour);
    else if (textColour)
        painter.fillRect(item, QPalette().color(QPalette::Window));
    else
        painter.fillRect(item, QColor(0xB4, 0xB4, 0xB4));
    const QColor glyphColour = selected ? QColor(Qt::white) : colour;
    painter.setPen(glyphColour);
    // For a 70-wide text item at x = 0, the glyph box covers x 10-25 and the name box x 30-69; a
    // background item's glyph starts at x 15.
    const QRect glyphBox(item.left() + (textColour ? 10 : 15), item.top(), 16, item.height());
    painter.drawText(glyphBox, Qt::AlignLeft | Qt::AlignVCenter, glyph);
    if (textColour) {
        painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        painter.drawText(QRect(item.left() + 30, item.top(), item.width() - 30, item.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    painter.restore();
}

void AddColorMenuItem(QMenu& menu, const QColor& colour, const QString& name, bool textColour, int command,
                      const QFont& font) {
    // The menu parents the action; the item widget is given to the action as its default widget.
    auto* action = new QWidgetAction(&menu);
    action->setText(textColour ? name.trimmed() : colour.name());
    // The command id is stored in the action's data so that whoever handles the trigger can tell
    // which colour was chosen.
    action->setData(command);
    action->setDefaultWidget(new ColorItem(action, colour, name, textColour, font));
    menu.addAction(action);
}

} // namespace compose
