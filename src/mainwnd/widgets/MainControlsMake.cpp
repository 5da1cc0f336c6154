// Making one control of each family, and giving it the fonts and colours of a setup again.

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "addressbook/BroadcastPageIds.h"
#include "compose/widgets/CEditEdit.h"
#include "frame/widgets/CSeparator.h"
#include "frame/widgets/SpinButtons.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/widgets/GradientCaption.h"
#include "mainwnd/widgets/ImageButtons.h"
#include "mainwnd/widgets/MainControlTable.h"
#include "mainwnd/widgets/MainControls.h"
#include "mainwnd/widgets/SideTabBar.h"
#include "reading/ReadingIds.h"
#include "resources/Icons.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {
namespace {

using F = ControlFamily;

// The public page about the national holidays that the holiday link opens.
constexpr const char* kHolidayPage = "https://www8.cao.go.jp/chosei/shukujitsu/gaiyou.html";

// Fixed colours used by Refresh: the gradient caption's end colour, the calendar title bar's
// highlight, and the progress bar's fill for a non-zero colour style and for style 0.
constexpr QRgb kCaptionEnd = qRgb(0x19, 0x19, 0x70);
constexpr QRgb kCalendarTitle = qRgb(0x64, 0x64, 0x64);
constexpr QRgb kProgressStyled = qRgb(0xA3, 0xC2, 0xF5);
constexpr QRgb kProgressPlain = qRgb(0x96, 0x96, 0x96);

// Turns a table caption into a QString; a null pointer gives an empty string, so table rows may
// leave their captions out.
QString Text(const char* utf8) {
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Looks up a named resource icon; a null name gives an empty icon without any lookup.
QIcon IconOf(const char* name) {
    return name ? resources::Icon(name) : QIcon();
}

// Builds a plain-text label whose alignment and wrapping follow the style bits: right or left,
// vertically centred or top, and wrapping unless kSingleLine is set. The edge bit and the sunken
// bit each give the same sunken panel frame.
QLabel* MakeStatic(const ControlDef& def) {
    auto* label = new QLabel(Text(def.caption));
    label->setTextFormat(Qt::PlainText);
    Qt::Alignment align = (def.style & style::kRight) ? Qt::AlignRight : Qt::AlignLeft;
    align |= (def.style & style::kVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(align);
    label->setWordWrap(!(def.style & style::kSingleLine));
    if (def.style & (style::kEdge | style::kSunken))
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// Multi-line definitions become a QPlainTextEdit, which wraps at the widget's width unless
// kScrollBars asks for no wrapping; all others become a QLineEdit.
QWidget* MakeEdit(const ControlDef& def) {
    if (def.style & style::kMultiLine) {
        auto* edit = new QPlainTextEdit;
        edit->setReadOnly(def.style & style::kReadOnly);
        edit->setLineWrapMode((def.style & style::kScrollBars) ? QPlainTextEdit::NoWrap
                                                               : QPlainTextEdit::WidgetWidth);
        return edit;
    }
    auto* edit = new QLineEdit;
    edit->setReadOnly(def.style & style::kReadOnly);
    if (def.style & style::kRight)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // kDigits accepts only runs of the digits 0-9, the empty text included; the validator is
    // parented to the edit, so it is destroyed with it.
    if (def.style & style::kDigits)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// A flat list with whole-row selection; at least one column is made even when the definition gives
// 0, and each column starts with an empty heading to be filled later.
QTreeWidget* MakeReportList(const ControlDef& def) {
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(std::max(def.columns, 1));
    list->setHeaderLabels(QStringList(list->columnCount(), QString()));
    // With kSorted the list keeps itself sorted ascending on the first column, while the header
    // ignores clicks.
    if (def.style & style::kSorted) {
        list->setSortingEnabled(true);
        list->sortByColumn(0, Qt::AscendingOrder);
    }
    // No heading sorts by a click.
    list->header()->setSectionsClickable(false);
    list->header()->setVisible(!(def.style & style::kNoHeader));
    if (def.style & style::kNoScroll) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return list;
}

// Make passes true for the plain Combo family and false for ExtendedCombo; kSorted makes new
// entries go in alphabetically.
QComboBox* MakeCombo(const ControlDef& def, bool editable) {
    auto* combo = new QComboBox;
    combo->setEditable(editable);
    if (def.style & style::kSorted)
        combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    combo->setIconSize(QSize(16, 16));
    return combo;
}

// Every Link control opens the same holiday page and shows its own caption as the link text; a
// click hands the address to the desktop's browser.
QLabel* MakeLink(const ControlDef& def) {
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(kHolidayPage, Text(def.caption)));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true); // through QDesktopServices
    return link;
}

// An empty holder with a zero-margin, zero-spacing vertical layout, so a view added later fills
// the place exactly.
QWidget* MakeBrowserPlace() {
    auto* place = new QWidget;
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return place;
}

QLabel* MakeImage(const ControlDef& def) {
    auto* label = new QLabel;
    label->setPixmap(resources::Pixmap(def.icon ? def.icon : "", 16));
    // The status icon's place reaches past the window's edge: the image sits in its visible corner.
    label->setAlignment(def.family == F::IconStatic ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
    return label;
}

// Copies the widget's palette, changes one role and sets it back, so the other roles keep their
// values.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

// Builds one unparented widget for the definition's family and leaves parenting, placing and
// connecting to the caller. A family the switch does not name gives null.
QWidget* MainControls::Make(const ControlDef& def, const MainControlsSetup& setup) {
    switch (def.family) {
    case F::LargeButton: {
        // Large buttons take their caption and icon from the button table by id, not from the
        // definition; with no matching row both stay empty.
        const BarButton* row = FindButton(def.id);
        auto* button = new LargeButton(Text(row ? row->caption : nullptr));
        button->setIcon(IconOf(row ? row->iconName : nullptr));
        return button;
    }
    case F::SmallButton:
    case F::FramedButton:
    case F::FramedLargeIconButton: {
        // Every family except SmallButton is made framed.
        auto* button = new IconButton(Text(def.caption), def.family != F::SmallButton);
        // The draft text's insert/overwrite switch is pressed while overwriting.
        button->setCheckable(def.id == store::kDraftInsertMode);
        // The content-view toggle starts with the show image while the view is hidden; every other
        // button uses the definition's icon.
        const bool showPanel = def.id == reading::kToggleContentView && setup.contentViewHidden;
        button->setIcon(IconOf(showPanel ? "panel-show" : def.icon));
        if (def.family == F::FramedLargeIconButton)
            button->setIconSize(QSize(LargeButton::kIconSize, LargeButton::kIconSize));
        return button;
    }
    case F::Static:
        return MakeStatic(def);
    case F::IconStatic:
    case F::AnimatedPicture:
        return MakeImage(def);
    case F::Edit:
        return MakeEdit(def);
    case F::TextView: {
        // The body editor of a draft: its own undo while the draft is edited, Insert for
        // overwrite, and the signatures in its keys and menu (the name comes with the tip).
        auto* view = new compose::CEditEdit(QString());
        // The view starts read-only and unwrapped, with signatures switched on and their
        // availability taken from the setup's callback.
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->SetSignaturesEnabled(true);
        view->SetSignatureAvailability(setup.signatureBodies);
        view->TrackWhileEditable(this);
        return view;
    }
    case F::Combo:
        return MakeCombo(def, true);
    case F::ExtendedCombo:
        return MakeCombo(def, false);
    case F::CheckBox:
        return new QCheckBox(Text(def.caption));
    case F::Tab:
    case F::ThemedTab: {
        auto* tabs = new SideTabBar;
        // kTabsTop puts the tabs above with the north shape; otherwise they hang below.
        tabs->setShape((def.style & style::kTabsTop) ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
        tabs->setIconSize(QSize(16, 16));
        return tabs;
    }
    case F::Separator:
        return new frame::CSeparator;
    case F::GradientCaption:
        return new GradientCaption(Text(def.caption));
    case F::ReportList:
        return MakeReportList(def);
    case F::MonthCalendar: {
        auto* calendar = new QCalendarWidget;
        calendar->setGridVisible(false);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        return calendar;
    }
    case F::Progress: {
        auto* bar = new QProgressBar;
        bar->setTextVisible(false);
        return bar;
    }
    case F::BrowserPlace:
        return MakeBrowserPlace();
    case F::Spin: {
        auto* spin = new frame::SpinButtons;
        // The buddy is looked up among the controls made so far, so it is null unless the
        // broadcast interval edit was made before this spin.
        spin->SetBuddy(ControlAs<QLineEdit>(addressbook::kBcInterval));
        return spin;
    }
    case F::Link:
        return MakeLink(def);
    }
    return nullptr;
}

// Gives an existing control the setup's fonts and colours again. Large buttons take the button
// font; images, progress bars and browser places keep theirs; every other family takes the mail
// font when its style has kMailFont, else the window font.
void MainControls::Refresh(const ControlDef& def, QWidget* widget, const MainControlsSetup& setup) {
    switch (def.family) {
    case F::LargeButton:
        widget->setFont(setup.buttonFont);
        break;
    case F::IconStatic:
    case F::AnimatedPicture:
    case F::Progress:
    case F::BrowserPlace:
        break;
    default:
        widget->setFont((def.style & style::kMailFont) ? setup.mailFont : setup.windowFont);
    }
    // The colour style's dialog background is used for the caption's start, the animated picture's
    // fill and the calendar's background.
    const QColor dialog = frame::DialogBackColor(setup.colorStyle);
    if (auto* button = qobject_cast<frame::ThemedButton*>(widget))
        button->ApplyStyleColors(setup.colorStyle);
    if (auto* caption = qobject_cast<GradientCaption*>(widget))
        caption->SetColors(dialog, QColor(kCaptionEnd));
    // Static text, links and check boxes always get black text, whatever the style's palette
    // gives.
    if (def.family == F::Static || def.family == F::Link || def.family == F::CheckBox)
        SetPaletteColor(widget, QPalette::WindowText, Qt::black);
    if (def.family == F::AnimatedPicture) {
        SetPaletteColor(widget, QPalette::Window, dialog);
        // Without auto-fill the Window colour would not be painted behind the picture.
        widget->setAutoFillBackground(true);
    }
    // Colour style 0 gets the plain fill; any other style gets the styled one.
    if (def.family == F::Progress)
        SetPaletteColor(widget, QPalette::Highlight,
                        QColor(setup.colorStyle != 0 ? kProgressStyled : kProgressPlain));
    if (auto* calendar = qobject_cast<QCalendarWidget*>(widget)) {
        SetPaletteColor(calendar, QPalette::Window, dialog);
        // The calendar's navigation bar is found by Qt's internal object name; when no child has
        // that name the title keeps its colours.
        if (auto* title = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
            // The title bar is filled in the highlight colour.
            QPalette palette = title->palette();
            palette.setColor(QPalette::Highlight, QColor(kCalendarTitle));
            palette.setColor(QPalette::HighlightedText, Qt::white);
            title->setPalette(palette);
        }
    }
}

} // namespace mainwnd
