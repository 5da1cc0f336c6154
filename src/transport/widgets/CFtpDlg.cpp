/*
 * Builds the FTP dialog's window and keeps its settings copy in step with the fields. The window
 * holds the settings form, six folder buttons on the left and three action buttons on the right,
 * the file list and a status line, all placed by hand on each resize. Any field edit copies every
 * field into the dialog's own settings and drops the session, so the next server call logs in with
 * the new values. Only OnApply copies the settings into the caller's block. The list's drop and
 * drag-out hooks lead into the upload and download calls. Each server entry becomes a row whose
 * item roles hold its true name, folder flag and byte size.
 */
#include "transport/widgets/CFtpDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "frame/widgets/Utf8Strings.h"
#include "resources/Icons.h"
#include "transport/FtpSession.h"
#include "transport/widgets/FtpFileList.h"

namespace transport {

namespace {

// At 720 the last left button (x = 5 + 5 × 75 = 380, 72 wide) ends at 452, and the right group
// starts at 720 − 255 = 465, leaving a 13 px gap; a narrower dialog would make them overlap.
constexpr int kMinimumWidth = 720; // the two button groups side by side with a gap

using frame::Q;
using frame::S;

} // namespace

// m_currentFolder starts at the home folder, so the first listing shows it. `target` may be null,
// and OnApply then writes nothing.
CFtpDlg::CFtpDlg(const common::CFtpSettings& settings, common::CFtpSettings* target,
                 std::filesystem::path workFolder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_target(target), m_workFolder(std::move(workFolder)),
      m_currentFolder(settings.folder) {
    setObjectName("ftpDialog");
    setWindowTitle(QStringLiteral("FTP設定と管理"));
    // Six folder buttons on the left and three on the right share one row.
    setMinimumSize(kMinimumWidth, 400);
    // The window opens 20 px wider than the minimum, 740 × 520.
    resize(kMinimumWidth + 20, 520);

    // textEdited fires only on user edits, not on setText or clear, so the code's own changes to a
    // field (LoginFailed clearing the password) do not run OnEdited or enable Apply.
    auto edit = [this](const char* name, const std::string& value, const QString& tip) {
        auto* line = new QLineEdit(Q(value), this);
        line->setObjectName(name);
        line->setToolTip(tip);
        connect(line, &QLineEdit::textEdited, this, &CFtpDlg::OnEdited);
        return line;
    };
    m_host = edit("ftpHost", settings.host, QStringLiteral("ホスト名（アドレス）を入力します"));
    m_account = edit("ftpAccount", settings.account, QStringLiteral("ログインユーザ名を入力します"));
    m_password = edit("ftpPassword", settings.password, QStringLiteral("パスワードを入力します"));
    m_password->setEchoMode(QLineEdit::Password);
    m_folder = edit("ftpFolder", settings.folder, QStringLiteral("メールを格納するフォルダ名を入力します"));
    m_webBase = edit("ftpWebBase", settings.testUrl,
                     QStringLiteral("メール内に埋め込まれるリンクの参照名をフォルダまで入力します"));
    m_allowPlain = new QCheckBox(QStringLiteral("暗号化しないFTPも使う"), this);
    m_allowPlain->setObjectName("ftpAllowPlain");
    m_allowPlain->setAccessibleName(m_allowPlain->text());
    m_allowPlain->setToolTip(QStringLiteral("サーバーがTLSに対応していないときも接続します"));
    // The allow-plain bit is read here and written back by OnEdited without touching the other
    // option bits.
    m_allowPlain->setChecked(settings.options & transport::kFtpAllowPlain);
    connect(m_allowPlain, &QCheckBox::toggled, this, &CFtpDlg::OnEdited);

    // The form lives in its own widget so resizeEvent can place it as one block, using its size
    // hint's height to put the buttons below it.
    m_top = new QWidget(this);
    auto* form = new QGridLayout(m_top);
    form->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // The label takes column 0. An optional `before` widget takes column 1 and the control column
    // 2; otherwise the control spans columns 1–2. Widgets made with the dialog as parent are moved
    // into m_top so they lay out inside the form.
    auto addRow = [&](const QString& caption, QWidget* control, QWidget* before = nullptr) {
        auto* label = new QLabel(caption, m_top);
        label->setBuddy(control);
        control->setAccessibleName(caption);
        label->setAccessibleName(caption);
        control->setParent(m_top);
        form->addWidget(label, row, 0);
        if (before) {
            before->setParent(m_top);
            form->addWidget(before, row, 1);
            form->addWidget(control, row, 2);
        } else {
            form->addWidget(control, row, 1, 1, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("ホスト"), m_host);
    addRow(QStringLiteral("アカウント"), m_account);
    addRow(QStringLiteral("パスワード"), m_password);
    addRow(QStringLiteral("フォルダ"), m_folder);
    // The label is made without a parent; addRow moves it into m_top. It only shows the prefix
    // that OnVerify puts before the web reference text.
    auto* scheme = new QLabel(QStringLiteral(" http://"));
    scheme->setAccessibleName(QStringLiteral("http://"));
    addRow(QStringLiteral("WEB参照"), m_webBase, scheme);
    m_allowPlain->setParent(m_top);
    // The checkbox has no caption label; it goes on the row after the last addRow, under the
    // fields.
    form->addWidget(m_allowPlain, row, 1, 1, 2);

    // The accessible name drops a mnemonic suffix: "検証(&U)" becomes "検証". With auto-default off, a
    // focused button does not become the Enter target.
    auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAccessibleName(QString(caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
        b->setAutoDefault(false);
        return b;
    };
    m_listButton =
        button("ftpList", QStringLiteral("一覧"), QStringLiteral("現在のフォルダの内容を表示させます"));
    m_upButton = button("ftpUp", QStringLiteral("上へ"),
                        QStringLiteral("ひとつ上の階層のフォルダの内容を表示させます"));
    m_homeButton = button("ftpHome", QStringLiteral("ﾎｰﾑ"),
                          QStringLiteral("ホームポジションの（メール格納）フォルダの内容を表示させます"));
    m_deleteButton =
        button("ftpDelete", QStringLiteral("削除"),
               QStringLiteral("選択しているアイテムを削除します、フォルダの場合は空である必要があります"));
    m_newFolderButton =
        button("ftpNewFolder", QStringLiteral("新規ﾌｫﾙﾀﾞ"), QStringLiteral("新しいフォルダを作成します"));
    m_uploadButton = button("ftpUpload", QStringLiteral("ｱｯﾌﾟﾛｰﾄﾞ"),
                            QStringLiteral("ファイルをコピー（アップロード）します"));
    m_verifyButton = button("ftpVerify", QStringLiteral("検証(&U)"),
                            QStringLiteral("ホームポジションのアイテムをWEB参照して設定が正しいか検証ます"));
    m_applyButton = button("ftpApply", QStringLiteral("適用(&Y)"), QStringLiteral("設定をセーブします"));
    m_maintenanceButton = button("ftpMaintenance", QStringLiteral("ﾒﾝﾃﾅﾝｽ(&M)"),
                                 QStringLiteral("作成したHTMLファイルを全て削除します"));
    // keyPressEvent takes Return and Enter before QDialog sees them, so this default button is not
    // pressed by Enter.
    m_maintenanceButton->setDefault(true);
    // Apply stays off until an edit, and goes off again after each apply.
    m_applyButton->setEnabled(false);

    m_list = new FtpFileList(this);
    m_list->setObjectName("ftpFiles");
    m_list->setAccessibleName(QStringLiteral("現在のフォルダの内容"));
    m_list->setToolTip(QStringLiteral("現在のフォルダの内容を表示しています"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("更新日時"), QStringLiteral("ｻｲｽﾞ(ﾊﾞｲﾄ)"),
                             QStringLiteral("種類")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A rename starts with the edit key or a click on an already selected row; the new text
    // reaches OnItemRenamed through itemChanged.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Drops must be enabled on the viewport as well as on the view, or the view never sees them.
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setDropIndicatorShown(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->onFilesDropped = [this](const QStringList& paths) { UploadDroppedFiles(paths); };
    // Downloads run first. The real drag starts only when they finish, with the local file
    // addresses.
    m_list->onDragOut = [this](const QList<QTreeWidgetItem*>& items) {
        DownloadForDrag(items, [this](const QList<QUrl>& urls) { StartDragOut(urls); });
    };

    m_status = new QLabel(this);
    m_status->setObjectName("ftpStatus");
    m_status->setAccessibleName(QStringLiteral("状態"));
    // Plain text keeps server replies from being read as markup.
    m_status->setTextFormat(Qt::PlainText);

    // "一覧" relists wherever the user has browsed; "ﾎｰﾑ" always lists the configured folder.
    connect(m_listButton, &QPushButton::clicked, this, [this] { ListFolder(m_currentFolder); });
    connect(m_upButton, &QPushButton::clicked, this, &CFtpDlg::OnUp);
    connect(m_homeButton, &QPushButton::clicked, this, [this] { ListFolder(m_settings.folder); });
    connect(m_deleteButton, &QPushButton::clicked, this, &CFtpDlg::OnDelete);
    connect(m_newFolderButton, &QPushButton::clicked, this, &CFtpDlg::OnNewFolder);
    connect(m_uploadButton, &QPushButton::clicked, this, &CFtpDlg::OnUpload);
    connect(m_verifyButton, &QPushButton::clicked, this, &CFtpDlg::OnVerify);
    connect(m_applyButton, &QPushButton::clicked, this, &CFtpDlg::OnApply);
    connect(m_maintenanceButton, &QPushButton::clicked, this, &CFtpDlg::OnMaintenance);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnDoubleClicked(item); });
    // itemChanged also fires while rows are filled; OnItemRenamed ignores those calls through
    // m_filling.
    connect(m_list, &QTreeWidget::itemChanged, this, &CFtpDlg::OnItemRenamed);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CFtpDlg::OnHeaderClicked);
}

// Aborting the busy session first means the job's stop does not wait on a silent server while the
// dialog is destroyed.
CFtpDlg::~CFtpDlg() {
    StopServerWork();
}

// Example with a form 150 high: buttons at 160, list from 200 down to h − 23, status line from h −
// 20. At 740 wide the name column gets 740 − 410 = 330 px; the 380 px of the other columns come
// off first, with a floor of 100.
void CFtpDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    // The fields take the height they need; the buttons and the list follow below them.
    const int topHeight = m_top->sizeHint().height();
    const int buttonsTop = 5 + topHeight + 5;
    const int listTop = buttonsTop + 40;
    m_top->setGeometry(5, 5, w - 10, topHeight);
    m_list->setGeometry(5, listTop, w - 10, h - listTop - 23);
    m_list->setColumnWidth(kFtpName, std::max(100, w - 10 - 400));
    m_list->setColumnWidth(kFtpTime, 180);
    m_list->setColumnWidth(kFtpSize, 100);
    m_list->setColumnWidth(kFtpType, 100);
    m_status->setGeometry(5, h - 20, w - 10, 20);
    int x = 5;
    for (QPushButton* b :
         {m_listButton, m_upButton, m_homeButton, m_deleteButton, m_newFolderButton, m_uploadButton}) {
        // The left buttons sit 5 px lower and are 30 high, so they line up centred with the
        // 35-high right buttons.
        b->setGeometry(x, buttonsTop + 5, 72, 30);
        x += 75;
    }
    // The three right buttons step 85 px in from the right, so the last ends 5 px from the edge.
    m_verifyButton->setGeometry(w - 255, buttonsTop, 80, 35);
    m_applyButton->setGeometry(w - 170, buttonsTop, 80, 35);
    m_maintenanceButton->setGeometry(w - 85, buttonsTop, 80, 35);
}

void CFtpDlg::keyPressEvent(QKeyEvent* event) {
    // Enter only moves focus to Apply. It neither clicks a button nor accepts the dialog, so a
    // stray Enter in a field cannot close it or start maintenance.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_applyButton->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CFtpDlg::SetStatus(const QString& text) {
    m_status->setText(text);
}

// Every field is copied on each edit, whichever one changed.
void CFtpDlg::OnEdited() {
    m_settings.host = S(m_host->text());
    m_settings.account = S(m_account->text());
    m_settings.password = S(m_password->text());
    m_settings.testUrl = S(m_webBase->text());
    if (m_allowPlain->isChecked())
        m_settings.options |= transport::kFtpAllowPlain;
    else
        m_settings.options &= ~transport::kFtpAllowPlain;
    const std::string folder = S(m_folder->text());
    // Only a changed home folder moves the browsing location back to it; other edits keep the
    // folder being browsed.
    if (folder != m_settings.folder) {
        m_settings.folder = folder;
        m_currentFolder = folder;
    }
    // The next operation logs in with what the edits say now.
    m_session.reset();
    m_applyButton->setEnabled(true);
}

void CFtpDlg::OnApply() {
    // Only these six fields are copied; any other members of the caller's block stay as they were.
    if (m_target) {
        m_target->host = m_settings.host;
        m_target->account = m_settings.account;
        m_target->password = m_settings.password;
        m_target->folder = m_settings.folder;
        m_target->testUrl = m_settings.testUrl;
        m_target->options = m_settings.options;
    }
    m_applyButton->setEnabled(false);
    emit applied();
}

// The name role keeps the server name while the shown text is being edited for a rename; later
// lookups and server calls use the role.
void CFtpDlg::AddEntryRow(const transport::FtpEntry& entry) {
    auto* item = new FtpRow;
    item->setText(kFtpName, Q(entry.name));
    item->setData(kFtpName, kFtpNameRole, Q(entry.name));
    item->setData(kFtpName, kFtpFolderRole, entry.isFolder);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A time is shown only when a month was parsed; no year is shown. Example: 3/7 14:05:09 →
    // "03月07日 14時05分09秒".
    if (entry.month > 0) {
        item->setText(kFtpTime, QString::asprintf("%02d月%02d日 %02d時%02d分%02d秒", entry.month, entry.day,
                                                  entry.hour, entry.minute, entry.second));
    }
    item->setData(kFtpSize, kFtpSizeRole, QVariant::fromValue<qulonglong>(entry.size));
    item->setText(kFtpSize, entry.isFolder ? QStringLiteral("<フォルダ>") : QString::number(entry.size));
    // Built once and shared by all rows. Files are typed by extension alone, since their contents
    // are on the server.
    static const QMimeDatabase mimeTypes;
    item->setText(kFtpType,
                  entry.isFolder
                      ? mimeTypes.mimeTypeForName(QStringLiteral("inode/directory")).comment()
                      : mimeTypes.mimeTypeForFile(Q(entry.name), QMimeDatabase::MatchExtension).comment());
    item->setIcon(kFtpName, resources::Icon(entry.isFolder ? "tree-folder" : "compose-attach"));
    // Folders go to the top and files to the end. Folders A then B end up listed B, A above all
    // files.
    if (entry.isFolder)
        m_list->insertTopLevelItem(0, item);
    else
        m_list->addTopLevelItem(item);
}

void CFtpDlg::OnHeaderClicked(int column) {
    // The first click on a column sorts ascending, and each repeat click flips the order.
    // m_sortColumn starts at −1, so the very first click on any column is ascending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    m_list->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace transport
