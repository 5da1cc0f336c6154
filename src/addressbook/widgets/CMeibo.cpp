/*
 * A picker dialog over its own pane (m_pane), filled from the main window's address list. The mode
 * chooses which controls show: the list with OK and cancel, the list with To/Cc/Bcc boxes, or the
 * web-mail insert and clipboard buttons. Selected rows are expanded through PickerRowRecipients
 * into recipient lines, which go to a box, the clipboard or a web page. An event filter on the
 * list and every child sends key presses to type-ahead, which refills the pane with the typed
 * text. The controls are placed by hand, and the window rect is written to settings when the
 * picker is destroyed.
 */
#include "addressbook/widgets/CMeibo.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

// A key within this many milliseconds of the last one is passed to m_typeAhead.Add as a
// continuation, because the timer is still running.
constexpr int kTypeAheadMs = 1000;

QPushButton* MakeButton(const QString& caption, const QString& accessibleName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

} // namespace

const QString CMeibo::kCaption = QStringLiteral(
    "宛先リスト　　文字入力でアイテムを絞れます(BackSpaceで再読み込み、1秒以内の連続押しで絞込み)");
const QString CMeibo::kNothingChosenText = QStringLiteral("有効なアイテムを選択してください");
const QString CMeibo::kNoWebMailText = QStringLiteral("Webメールタブを選択してください");

CMeibo::CMeibo(frame::RunContext& run, frame::MainWindowPort& port, int mode, bool textMode, QWidget* parent)
    : AddressPicker(parent), m_run(run), m_port(port), m_mode(mode), m_textMode(textMode) {
    setObjectName(QStringLiteral("addressPicker"));
    setSizeGripEnabled(true);
    // Without an address list in the main window the pane is left unprepared, and FillList then
    // clears its rows.
    if (const store::ListPane* addressList = port.FindList(store::kAddressListId))
        PreparePickerPane(*addressList, m_pane);
    // The list shows m_pane, which must outlive the list; the destructor relies on this.
    m_list = new store::CColorList(m_pane, nullptr, this);
    m_list->setAccessibleName(QStringLiteral("宛先リスト"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double-click acts as OK; in web-mail mode it inserts and stays open.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    m_hint = new QLabel(QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸか選択後にOKをｸﾘｯｸします"), this);
    m_hint->setAccessibleName(m_hint->text());
    m_ok = MakeButton(QStringLiteral("&OK"), QStringLiteral("OK"), this);
    m_cancel = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("ｷｬﾝｾﾙ"), this);
    connect(m_ok, &QPushButton::clicked, this, &CMeibo::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CMeibo::reject);

    const QString boxCaptions[3] = {QStringLiteral("宛先(&TO)↓"), QStringLiteral("&CC↓"),
                                    QStringLiteral("&BCC↓")};
    const QString boxNames[3] = {QStringLiteral("To"), QStringLiteral("Cc"), QStringLiteral("Bcc")};
    for (int box = 0; box < 3; ++box) {
        // The accessible name is the caption without its ampersand, for example "宛先(&TO)↓" becomes
        // "宛先(TO)↓".
        m_boxButtons[box] = MakeButton(boxCaptions[box], QString(boxCaptions[box]).remove(u'&'), this);
        connect(m_boxButtons[box], &QPushButton::clicked, this, [this, box] { AddSelectionTo(box); });
        m_boxes[box] = new QListWidget(this);
        m_boxes[box]->setAccessibleName(boxNames[box]);
    }
    m_webButton = MakeButton(QStringLiteral("Webﾍﾟｰｼﾞに挿入(&W)"), QStringLiteral("Webﾍﾟｰｼﾞに挿入"), this);
    m_clipboardButton =
        MakeButton(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)"), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"), this);
    connect(m_webButton, &QPushButton::clicked, this, &CMeibo::OnInsertIntoWebPage);
    connect(m_clipboardButton, &QPushButton::clicked, this, &CMeibo::OnCopyToClipboard);

    // The list is filled before visibility and layout are set.
    FillList();

    const bool boxesShown = mode == kModeBoxes;
    for (int box = 0; box < 3; ++box) {
        m_boxButtons[box]->setVisible(boxesShown);
        m_boxes[box]->setVisible(boxesShown);
    }
    m_hint->setVisible(!boxesShown && mode != kModeWebMail);
    m_ok->setVisible(mode != kModeWebMail);
    m_cancel->setVisible(mode != kModeWebMail);
    m_webButton->setVisible(mode == kModeWebMail);
    m_clipboardButton->setVisible(mode == kModeWebMail);

    // Every key typed anywhere in the picker goes to the typing burst first.
    m_list->installEventFilter(this);
    // Only children that exist at this point get the filter; widgets added later would not.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != m_list)
            child->installEventFilter(this);

    // Nothing is connected to the timeout. The timer only measures whether the last key came less
    // than a second ago, which isActive reports.
    m_typeTimer.setSingleShot(true);
    m_typeTimer.setInterval(kTypeAheadMs);

    // Below this the fixed rows of buttons and boxes would overlap the list.
    setMinimumSize(420, 260);
    // This default size stays unless the stored rect below has a positive width and height.
    resize(600, 400);
    SetWindowRect(run.settings.pickerRect2);
    LayoutControls();
    setWindowTitle(kCaption);
    m_list->setFocus();
    // Set last, so StoreRect ignores the resizes and moves made during construction and they do
    // not overwrite the stored rect.
    m_initialised = true;
}

frame::AddressPicker* CMeibo::Make(frame::RunContext& run, frame::MainWindowPort& port, int mode,
                                   bool textMode, QWidget* parent) {
    return new CMeibo(run, port, mode, textMode, parent);
}

CMeibo::~CMeibo() {
    // The rect last stored during normal display is written back to settings.
    m_run.settings.pickerRect2 = m_rect;
    // The list shows m_pane, which goes before the children do.
    delete m_list;
}

void CMeibo::SetWindowRect(const common::StoredRect& rect) {
    m_rect = rect;
    // The rect holds left, top, right, bottom; for example {100, 50, 700, 450} gives a 600 by 400
    // window at (100, 50).
    const int width = rect[2] - rect[0];
    const int height = rect[3] - rect[1];
    if (width > 0 && height > 0)
        setGeometry(rect[0], rect[1], width, height);
}

void CMeibo::FillList(std::string_view typed) {
    if (const store::ListPane* addressList = m_port.FindList(store::kAddressListId))
        FillPickerPane(*addressList, m_pane, typed);
    else
        m_pane.rows.Clear();
}

// Rows are sorted so the lines follow list order, whatever order they were selected in. One row
// may yield several lines or none.
std::vector<std::string> CMeibo::SelectedLines() const {
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> lines;
    const std::filesystem::path book = addressbook::AddressBookPath(m_run);
    const AddressEntryDefaults defaults = addressbook::AddressDefaults(m_run);
    for (int row : rows)
        for (std::string& line : PickerRowRecipients(m_pane, row, book, defaults))
            lines.push_back(std::move(line));
    return lines;
}

void CMeibo::AddSelectionTo(int box) {
    // Rejects any index outside the three boxes.
    if (box < 0 || box > 2)
        return;
    for (const std::string& line : SelectedLines())
        m_boxes[box]->addItem(QString::fromStdString(line));
}

std::vector<std::string> CMeibo::BoxLines(int box) const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_boxes[box]->count(); ++i)
        lines.push_back(m_boxes[box]->item(i)->text().toStdString());
    return lines;
}

void CMeibo::accept() {
    // The To, Cc and Bcc modes map to boxes by their offset from kModeTo; for example, kModeTo + 2
    // adds to box 2, Bcc.
    if (m_mode >= kModeTo && m_mode <= kModeBcc)
        AddSelectionTo(m_mode - kModeTo);
    else if (m_mode == kModeWebMail) {
        OnInsertIntoWebPage();
        return; // the address window stays open beside the page
    }
    // In text mode all three boxes are joined into one text, so To, Cc and Bcc are not kept apart.
    if (m_textMode) {
        std::vector<std::string> all;
        for (int box = 0; box < 3; ++box)
            for (std::string& line : BoxLines(box))
                all.push_back(std::move(line));
        m_resultText = JoinRecipientLines(all);
    } else if (handToCompose) {
        handToCompose(frame::PickedRecipients{BoxLines(kBoxTo), BoxLines(kBoxCc), BoxLines(kBoxBcc)});
    }
    QDialog::accept();
}

void CMeibo::OnCopyToClipboard() {
    const std::string text = JoinRecipientLines(SelectedLines());
    if (text.empty()) {
        Message(kNothingChosenText);
        return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
    // Focus comes back to the picker after copying.
    activateWindow();
}

void CMeibo::OnInsertIntoWebPage() {
    // Web mail: the web-mail tabs set these two; until then no page can take the text.
    if (!webMailShown || !webMailShown() || !insertIntoWebPage) {
        Message(kNoWebMailText);
        return;
    }
    // The web-page path joins the selected lines the same way the clipboard path does.
    const std::string text = JoinRecipientLines(SelectedLines());
    if (text.empty()) {
        Message(kNothingChosenText);
        return;
    }
    insertIntoWebPage(text);
    activateWindow();
}

void CMeibo::Message(const QString& text) {
    // A caller-set showMessage replaces the standard message box.
    if (showMessage)
        showMessage(text);
    else
        frame::ShowMessageBox(this, text, frame::MessageIcon::Information);
}

bool CMeibo::OnTypedKey(QKeyEvent* key) {
    // Backspace refills the list without the typed text and is consumed; the timer is not
    // restarted.
    if (key->key() == Qt::Key_Backspace) {
        FillList();
        return true;
    }
    const std::optional<char> c = TypeAheadCharacter(key->text().toStdString());
    // Keys that TypeAheadCharacter rejects, and keys held with Ctrl, Alt or Meta, pass through to
    // normal handling.
    if (!c || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    FillList(m_typeAhead.Add(*c, m_typeTimer.isActive()));
    m_typeTimer.start();
    return true;
}

bool CMeibo::eventFilter(QObject* watched, QEvent* event) {
    // Handled key presses are consumed for every watched widget, so typed characters never reach
    // the focused child.
    if (event->type() == QEvent::KeyPress && OnTypedKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Places the controls by hand from the client size. For w = 600: a = 196, so the boxes start at x
// 3, 201 and 399 and end at 595; c = 295, so the web and clipboard buttons sit at 5 and 300, each
// 290 wide.
void CMeibo::LayoutControls() {
    const int w = width();
    const int h = height();
    const int a = (w - 12) / 3;
    const int c = (w - 10) / 2;
    m_list->setGeometry(3, 35, w - 6, h - 45 - (m_mode == kModeBoxes ? 105 : 0));
    const int lefts[3] = {3, a + 5, 2 * a + 7};
    for (int box = 0; box < 3; ++box) {
        m_boxButtons[box]->setGeometry(lefts[box], h - 108, a, 23);
        m_boxes[box]->setGeometry(lefts[box], h - 80, a, 72);
    }
    m_webButton->setGeometry(5, 5, c - 5, 25);
    m_clipboardButton->setGeometry(c + 5, 5, c - 5, 25);
    m_ok->setGeometry(w - 207, 5, 100, 25);
    m_cancel->setGeometry(w - 105, 5, 100, 25);
    m_hint->setGeometry(3, 7, w - 210, 20);
}

void CMeibo::StoreRect() {
    // The rect is stored only in the normal state, so a minimised or maximised frame is never kept
    // as the one to restore.
    if (!m_initialised || isMinimized() || isMaximized())
        return;
    const QRect frame = geometry();
    // Converted to left, top, right, bottom, the form SetWindowRect reads back.
    m_rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CMeibo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized() || isMaximized())
        return;
    // Layout comes first, then the new size is recorded for the settings.
    LayoutControls();
    StoreRect();
}

void CMeibo::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    StoreRect();
}

// Runs the picker in To mode with text output and returns the joined recipient text, or nullopt
// unless it closed as accepted. When run is given, it replaces exec.
std::optional<QString> PickAddressText(frame::RunContext& runContext, frame::MainWindowPort& port,
                                       QWidget* parent, const std::function<int(CMeibo&)>& run) {
    CMeibo picker(runContext, port, CMeibo::kModeTo, true, parent);
    const int result = run ? run(picker) : picker.exec();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return QString::fromStdString(picker.resultText());
}

} // namespace addressbook
