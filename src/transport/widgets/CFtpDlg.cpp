#include "transport/widgets/CFtpDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <fstream>
#include <set>

#include "frame/widgets/MessageBox.h"
#include "resources/Icons.h"
#include "transport/FtpBrowsing.h"
#include "transport/FtpSession.h"
#include "transport/FtpUpload.h"

namespace transport {

namespace {

enum Column { kName, kTime, kSize, kType };
constexpr int kFolderRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kSizeRole = Qt::UserRole + 2;
constexpr int kMaxNameLength = 260;
constexpr int kMinimumWidth = 720; // the two button groups side by side with a gap

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

bool IsFolderRow(const QTreeWidgetItem* item) {
    return item->data(kName, kFolderRole).toBool();
}

// Rows sort by the clicked column: names keep folders apart from files first, sizes by number,
// the rest by text.
class FtpRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : kName;
        if (column == kName && IsFolderRow(this) != IsFolderRow(&other))
            return IsFolderRow(this);
        if (column == kSize)
            return data(kSize, kSizeRole).toULongLong() < other.data(kSize, kSizeRole).toULongLong();
        return text(column) < other.text(column);
    }
};

} // namespace

// The server folder's list: takes local files dropped on it.
class FtpFileList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(const QStringList&)> onFilesDropped;
    std::function<QList<QUrl>(const QList<QTreeWidgetItem*>&)> downloadForDrag;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        auto* data = new QMimeData;
        if (downloadForDrag)
            data->setUrls(downloadForDrag(items));
        return data;
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        // Rows of this list dragged back onto it are files it just downloaded.
        if (event->source() == this) {
            event->ignore();
            return;
        }
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        event->acceptProposedAction();
        if (onFilesDropped && !paths.isEmpty())
            onFilesDropped(paths);
    }
};

CFtpDlg::CFtpDlg(const common::CFtpSettings& settings, common::CFtpSettings* target,
                 std::filesystem::path workFolder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_target(target), m_workFolder(std::move(workFolder)),
      m_currentFolder(settings.folder) {
    setObjectName("ftpDialog");
    setWindowTitle(QStringLiteral("FTP設定と管理"));
    // Six folder buttons on the left and three on the right share one row.
    setMinimumSize(kMinimumWidth, 400);
    resize(kMinimumWidth + 20, 520);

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
    m_allowPlain->setChecked(settings.options & transport::kFtpAllowPlain);
    connect(m_allowPlain, &QCheckBox::toggled, this, &CFtpDlg::OnEdited);

    m_top = new QWidget(this);
    auto* form = new QGridLayout(m_top);
    form->setContentsMargins(0, 0, 0, 0);
    int row = 0;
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
    auto* scheme = new QLabel(QStringLiteral(" http://"));
    scheme->setAccessibleName(QStringLiteral("http://"));
    addRow(QStringLiteral("WEB参照"), m_webBase, scheme);
    m_allowPlain->setParent(m_top);
    form->addWidget(m_allowPlain, row, 1, 1, 2);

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
    m_maintenanceButton->setDefault(true);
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
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setDropIndicatorShown(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->onFilesDropped = [this](const QStringList& paths) { UploadDroppedFiles(paths); };
    m_list->downloadForDrag = [this](const QList<QTreeWidgetItem*>& items) { return DownloadForDrag(items); };

    m_status = new QLabel(this);
    m_status->setObjectName("ftpStatus");
    m_status->setAccessibleName(QStringLiteral("状態"));
    m_status->setTextFormat(Qt::PlainText);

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
    connect(m_list, &QTreeWidget::itemChanged, this, &CFtpDlg::OnItemRenamed);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CFtpDlg::OnHeaderClicked);
}

CFtpDlg::~CFtpDlg() = default;

void CFtpDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    // The fields take the height they need; the buttons and the list follow below them.
    const int topHeight = m_top->sizeHint().height();
    const int buttonsTop = 5 + topHeight + 5;
    const int listTop = buttonsTop + 40;
    m_top->setGeometry(5, 5, w - 10, topHeight);
    m_list->setGeometry(5, listTop, w - 10, h - listTop - 23);
    m_list->setColumnWidth(kName, std::max(100, w - 10 - 400));
    m_list->setColumnWidth(kTime, 180);
    m_list->setColumnWidth(kSize, 100);
    m_list->setColumnWidth(kType, 100);
    m_status->setGeometry(5, h - 20, w - 10, 20);
    int x = 5;
    for (QPushButton* b :
         {m_listButton, m_upButton, m_homeButton, m_deleteButton, m_newFolderButton, m_uploadButton}) {
        b->setGeometry(x, buttonsTop + 5, 72, 30);
        x += 75;
    }
    m_verifyButton->setGeometry(w - 255, buttonsTop, 80, 35);
    m_applyButton->setGeometry(w - 170, buttonsTop, 80, 35);
    m_maintenanceButton->setGeometry(w - 85, buttonsTop, 80, 35);
}

void CFtpDlg::keyPressEvent(QKeyEvent* event) {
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

transport::FtpSession* CFtpDlg::Connect() {
    if (m_session && m_session->connected())
        return m_session.get();
    std::string error;
    const std::string url = transport::FtpServerUrl(m_settings.host, &error);
    if (url.empty()) {
        SetStatus(Q(error));
        return nullptr;
    }
    SetStatus(QStringLiteral("FTP接続中(%1)").arg(Q(url)));
    m_session = std::make_unique<transport::FtpSession>(m_settings);
    m_session->SetCaFile(caFile);
    if (m_session->Connect())
        return m_session.get();
    SetStatus(QStringLiteral("FTP 接続に失敗しました"));
    if (m_settings.options & transport::kFtpForgetPassword) {
        m_settings.password.clear();
        m_password->clear();
    }
    m_session.reset();
    return nullptr;
}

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
    if (folder != m_settings.folder) {
        m_settings.folder = folder;
        m_currentFolder = folder;
    }
    // The next operation logs in with what the edits say now.
    m_session.reset();
    m_applyButton->setEnabled(true);
}

void CFtpDlg::OnApply() {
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

void CFtpDlg::AddEntryRow(const transport::FtpEntry& entry) {
    auto* item = new FtpRow;
    item->setText(kName, Q(entry.name));
    item->setData(kName, kNameRole, Q(entry.name));
    item->setData(kName, kFolderRole, entry.isFolder);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (entry.month > 0) {
        item->setText(kTime, QString::asprintf("%02d月%02d日 %02d時%02d分%02d秒", entry.month, entry.day,
                                               entry.hour, entry.minute, entry.second));
    }
    item->setData(kSize, kSizeRole, QVariant::fromValue<qulonglong>(entry.size));
    item->setText(kSize, entry.isFolder ? QStringLiteral("<フォルダ>") : QString::number(entry.size));
    static const QMimeDatabase mimeTypes;
    item->setText(kType,
                  entry.isFolder
                      ? mimeTypes.mimeTypeForName(QStringLiteral("inode/directory")).comment()
                      : mimeTypes.mimeTypeForFile(Q(entry.name), QMimeDatabase::MatchExtension).comment());
    item->setIcon(kName, resources::Icon(entry.isFolder ? "tree-folder" : "compose-attach"));
    if (entry.isFolder)
        m_list->insertTopLevelItem(0, item);
    else
        m_list->addTopLevelItem(item);
}

bool CFtpDlg::ListFolder(const std::string& folder, const QString& select) {
    transport::FtpSession* session = Connect();
    if (!session)
        return false;
    m_currentFolder = folder;
    m_filling = true;
    m_list->clear();
    SetStatus(QStringLiteral("FTP ﾌｫﾙﾀﾞ設定中...."));
    SetStatus(QStringLiteral("ﾌｧｲﾙ一覧の表示処理中です..."));
    std::vector<transport::FtpEntry> entries;
    const bool listed = session->List(folder, entries);
    for (const transport::FtpEntry& entry : entries)
        AddEntryRow(entry);
    m_filling = false;
    SetStatus(Q(session->lastReply().empty() ? session->error() : session->lastReply()));
    if (!select.isEmpty()) {
        const auto found = m_list->findItems(select, Qt::MatchExactly, kName);
        if (!found.isEmpty()) {
            m_list->setCurrentItem(found.front());
            found.front()->setSelected(true);
        }
    }
    return listed;
}

void CFtpDlg::OnUp() {
    ListFolder(transport::ParentFolder(m_currentFolder));
}

void CFtpDlg::DeleteItems(const QList<QTreeWidgetItem*>& items) {
    transport::FtpSession* session = Connect();
    if (!session)
        return;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        const std::string name = S(item->data(kName, kNameRole).toString());
        const bool removed = IsFolderRow(item) ? session->RemoveFolder(m_currentFolder, name)
                                               : session->DeleteFile(m_currentFolder, name);
        SetStatus(removed ? QStringLiteral("削除しました") : QStringLiteral("削除に失敗しました"));
        if (removed)
            delete item;
    }
}

void CFtpDlg::OnDelete() {
    QList<QTreeWidgetItem*> selected;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            selected << m_list->topLevelItem(i);
    DeleteItems(selected);
}

void CFtpDlg::OnNewFolder() {
    transport::FtpSession* session = Connect();
    if (!session)
        return;
    SetStatus(QStringLiteral("ﾌｫﾙﾀﾞ名確認中..."));
    std::vector<transport::FtpEntry> entries;
    if (!session->List(m_currentFolder, entries)) {
        SetStatus(Q(session->lastReply()));
        return;
    }
    std::set<std::string> names;
    for (const auto& entry : entries)
        names.insert(entry.name);
    const auto name = transport::NewFolderName(names);
    if (!name)
        return;
    SetStatus(QStringLiteral("ﾌｫﾙﾀﾞ作成中..."));
    if (!session->MakeFolder(m_currentFolder, *name)) {
        SetStatus(Q(session->lastReply()));
        return;
    }
    ListFolder(m_currentFolder, Q(*name));
    if (QTreeWidgetItem* item = m_list->currentItem())
        m_list->editItem(item, kName);
}

void CFtpDlg::OnUpload() {
    QString path;
    if (chooseUploadFile)
        path = chooseUploadFile();
    else
        path = QFileDialog::getOpenFileName(this, QStringLiteral("コピー元ファイルの指定"), {},
                                            QStringLiteral("all files(*.*)"));
    if (!path.isEmpty())
        UploadFile(path);
}

void CFtpDlg::UploadFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    transport::FtpSession* session = Connect();
    if (!session)
        return;
    SetStatus(QStringLiteral("%1 をｺﾋﾟｰ中...").arg(name));
    if (!session->Upload(m_currentFolder, std::filesystem::path(S(path)), S(name),
                         transport::TransferTypeForName(S(name)))) {
        if (session->lastReply().empty())
            frame::ShowMessageBox(this, Q(session->error()), frame::MessageIcon::Warning);
        else
            SetStatus(Q(session->lastReply()));
        return;
    }
    ListFolder(m_currentFolder, name);
}

void CFtpDlg::UploadDroppedFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            frame::ShowMessageBox(this, QStringLiteral("フォルダはアップロードできません。"),
                                  frame::MessageIcon::Warning, path);
        else
            UploadFile(path);
    }
}

QList<QUrl> CFtpDlg::DownloadForDrag(const QList<QTreeWidgetItem*>& items) {
    QList<QUrl> urls;
    transport::FtpSession* session = Connect();
    if (!session)
        return urls;
    std::error_code ec;
    std::filesystem::create_directories(m_workFolder, ec);
    for (QTreeWidgetItem* item : items) {
        const std::string name = S(item->data(kName, kNameRole).toString());
        const auto local = transport::LocalPathForServerName(m_workFolder, name);
        if (IsFolderRow(item) || !local)
            continue;
        if (session->Download(m_currentFolder, name, *local, transport::TransferTypeForName(name)))
            urls << QUrl::fromLocalFile(Q(local->string()));
        else
            SetStatus(Q(session->lastReply().empty() ? session->error() : session->lastReply()));
    }
    return urls;
}

void CFtpDlg::OnDoubleClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString name = item->data(kName, kNameRole).toString();
    if (IsFolderRow(item)) {
        ListFolder(transport::ChildFolder(m_currentFolder, S(name)));
        return;
    }
    const auto local = transport::LocalPathForServerName(m_workFolder, S(name));
    if (!local) {
        SetStatus(QStringLiteral("このファイル名では保存できません: %1").arg(name));
        return;
    }
    transport::FtpSession* session = Connect();
    if (!session)
        return;
    SetStatus(QStringLiteral("%1 を読み込み中...").arg(name));
    std::error_code ec;
    std::filesystem::create_directories(m_workFolder, ec);
    if (!session->Download(m_currentFolder, S(name), *local, transport::TransferTypeForName(S(name)))) {
        SetStatus(Q(session->lastReply().empty() ? session->error() : session->lastReply()));
        return;
    }
    SetStatus(Q(session->lastReply()));
    if (!transport::MayOpenDownloadedFile(*local)) {
        SetStatus(QStringLiteral("実行できる種類のファイルは開きません: %1").arg(Q(local->string())));
        return;
    }
    const QString question = QStringLiteral("%1 を開きますか?").arg(Q(local->string()));
    const bool yes = ask ? ask(question) : frame::AskOkCancel(this, question);
    if (!yes)
        return;
    const QUrl url = QUrl::fromLocalFile(Q(local->string()));
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void CFtpDlg::OnItemRenamed(QTreeWidgetItem* item, int column) {
    if (m_filling || column != kName)
        return;
    const QString oldName = item->data(kName, kNameRole).toString();
    const QString newName = item->text(kName).left(kMaxNameLength);
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0) {
        QSignalBlocker block(m_list);
        item->setText(kName, oldName);
        return;
    }
    transport::FtpSession* session = Connect();
    const bool renamed = session && session->Rename(m_currentFolder, S(oldName), S(newName));
    QSignalBlocker block(m_list);
    if (renamed) {
        item->setData(kName, kNameRole, newName);
        item->setText(kName, newName);
    } else {
        item->setText(kName, oldName);
        if (session)
            SetStatus(Q(session->lastReply().empty() ? session->error() : session->lastReply()));
    }
}

void CFtpDlg::OnHeaderClicked(int column) {
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    m_list->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CFtpDlg::OnVerify() {
    const std::filesystem::path page = m_workFolder / transport::kTestPageName;
    std::error_code ec;
    std::filesystem::create_directories(m_workFolder, ec);
    bool ok = false;
    {
        std::ofstream out(page, std::ios::binary | std::ios::trunc);
        const std::string bytes = transport::TestPageBytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ok = static_cast<bool>(out);
    }
    transport::FtpSession* session = ok ? Connect() : nullptr;
    ok = session && session->Upload(m_settings.folder, page, transport::kTestPageName,
                                    transport::FtpTransferType::Ascii);
    std::filesystem::remove(page, ec);
    if (!ok) {
        frame::ShowMessageBox(this, QStringLiteral("検証に失敗しました、設定を確認してください。"),
                              frame::MessageIcon::Critical);
        return;
    }
    const QString address = QStringLiteral("http://%1/%2").arg(m_webBase->text(), transport::kTestPageName);
    if (openUrl)
        openUrl(QUrl(address));
    else
        QDesktopServices::openUrl(QUrl(address));
    ListFolder(m_currentFolder);
    SetStatus(address);
}

void CFtpDlg::OnMaintenance() {
    if (!ListFolder(m_currentFolder)) {
        if (!m_session)
            frame::ShowMessageBox(this, QStringLiteral("接続に失敗しました、設定を確認してください"),
                                  frame::MessageIcon::Warning);
        return;
    }
    QList<QTreeWidgetItem*> targets;
    m_list->clearSelection();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (!IsFolderRow(item) &&
            transport::IsMaintenanceTarget(S(item->data(kName, kNameRole).toString()))) {
            item->setSelected(true);
            targets << item;
        }
    }
    if (targets.isEmpty()) {
        frame::ShowMessageBox(this, QStringLiteral("削除対象のアイテムはありません"),
                              frame::MessageIcon::Information);
        return;
    }
    const QString question = QStringLiteral("選択している %1件のファイルを削除しますか?").arg(targets.size());
    if (ask ? ask(question) : frame::AskOkCancel(this, question))
        DeleteItems(targets);
}

} // namespace transport
