// Typing 1,000 characters into a 5 MB body: the compose field with its own undo list against a
// plain text edit that keeps the document's own undo, on the same text in one run. The counter
// "ratio" is the field's time over the plain edit's; the argument is where the typing happens
// (0 at the start, as above a quoted reply; 1 in the middle; 2 at the end).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <chrono>

#include "compose/widgets/CEditEdit.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const QString& FiveMegabyteBody() {
    static const QString body = [] {
        QString text;
        text.reserve(5'000'000);
        for (int line = 0; text.size() < 5'000'000; ++line)
            text += QStringLiteral("> %1 quoted line of a long mail, kept as it came in the reply.\n")
                        .arg(line, 8, 10, QChar('0'));
        return text;
    }();
    return body;
}

// Seconds taken to type 1,000 characters into `edit` at `where`.
double TypeThousand(QPlainTextEdit& edit, int where) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(where == 0   ? 0
                       : where == 1 ? FiveMegabyteBody().size() / 2
                                    : FiveMegabyteBody().size());
    edit.setTextCursor(cursor);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        const QString text(QChar(u'a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&edit, &release);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TypeThousandCharactersIntoFiveMegabytes(benchmark::State& state) {
    App();
    const int where = static_cast<int>(state.range(0));
    double own = 0, peer = 0;
    for (auto _ : state) {
        compose::CEditEdit field(QStringLiteral("本文"));
        field.resize(800, 600);
        field.show();
        field.setPlainText(FiveMegabyteBody());
        field.BeginUndoTracking(&field);
        const double ownSeconds = TypeThousand(field, where);

        QPlainTextEdit plain;
        plain.resize(800, 600);
        plain.show();
        plain.setPlainText(FiveMegabyteBody());
        const double peerSeconds = TypeThousand(plain, where);
        if (field.toPlainText().size() != plain.toPlainText().size() || !field.CanUndo() ||
            !plain.document()->isUndoAvailable())
            state.SkipWithError("the two edits differ after typing");
        state.SetIterationTime(ownSeconds);
        own += ownSeconds;
        peer += peerSeconds;
    }
    state.counters["own_ms"] = benchmark::Counter(own * 1000, benchmark::Counter::kAvgIterations);
    state.counters["qt_undo_ms"] = benchmark::Counter(peer * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = own / peer;
}

} // namespace

BENCHMARK(BM_TypeThousandCharactersIntoFiveMegabytes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
