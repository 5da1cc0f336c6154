// A small window of another program that a walk drags files out of: a press in it starts a drag of
// the files named on the command line, as a file manager offers them. It stands at the place the
// walk gives, prints "ready" once shown and ends after the drag (or after two minutes).
//
// Run as: file-drag-source X Y FILE...

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QList<QUrl> files) : QLabel(QStringLiteral("drag me")), m_files(std::move(files)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls(m_files);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", action == Qt::CopyAction ? 1 : 0);
        std::fflush(stdout);
        // The target asks for the files after the drop: the data stays offered until the walk ends
        // this program.
    }

private:
    QList<QUrl> m_files;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    QList<QUrl> files;
    for (int i = 3; i < argc; ++i)
        files.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    DragSource source(files);
    source.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), 120, 60);
    source.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(120000, &application, &QApplication::quit);
    return application.exec();
}
