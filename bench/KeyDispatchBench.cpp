// A key of the main window's keyboard table (the aim: under 1 ms a key): the decision alone over
// every key of the table with each modifier, and a key pressed in a whole window, from the key
// event through the focused control's lookup and the controls' states to the decision.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/MainWindowMaker.h"
#include "frame/CommandTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainKeys.h"
#include "mainwnd/ShortcutDispatch.h"
#include "mainwnd/widgets/CMain.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace {

std::vector<int> TableKeys() {
    std::vector<int> keys = {mainwnd::kKeyTab, mainwnd::kKeyEnter, mainwnd::kKeyHome, mainwnd::kKeyLeft,
                             mainwnd::kKeyUp,  mainwnd::kKeyRight, mainwnd::kKeyDown, mainwnd::kKeyDelete};
    for (int key = 'A'; key <= 'Z'; ++key)
        keys.push_back(key);
    for (int key = '0'; key <= '9'; ++key)
        keys.push_back(key);
    for (int n = 0; n < 12; ++n)
        keys.push_back(mainwnd::kKeyF1 + n);
    return keys;
}

void BM_DecideEveryKey(benchmark::State& state) {
    const std::vector<int> keys = TableKeys();
    frame::CommandTable table;
    mainwnd::DescribeMainKeys(table);
    const mainwnd::KeyMap keyMap(table);
    mainwnd::ShortcutInput in;
    in.viewKind = static_cast<int>(state.range(0));
    in.currentListId = in.viewKind == store::kViewWebMail ? 0 : store::kFirstFolderListId;
    in.focusControl = in.currentListId;
    in.currentListHasControl = true;
    in.controlBlocked = [](int id) { return id == mainwnd::kBtnReceive; };
    int64_t decided = 0;
    for (auto _ : state) {
        for (int key : keys) {
            for (int modifiers = 0; modifiers < 8; ++modifiers) {
                in.key = {key, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
                benchmark::DoNotOptimize(keyMap.Dispatch(in));
                ++decided;
            }
        }
    }
    state.SetItemsProcessed(decided);
}
BENCHMARK(BM_DecideEveryKey)->Arg(store::kViewMailFolder)->Arg(store::kViewWebMail);

// Keys that the window looks up in full but that leave nothing behind: a letter in the list (the
// list's own key) and Ctrl+M while the receive button is disabled.
void BM_KeyThroughTheWindow(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the process's end: a static application would go after Qt's own globals.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;

    QTemporaryDir data;
    frame::StartOptions options;
    options.dataFolder = data.path().toStdString();
    auto main = app::MakeMainWindow(options);
    main->OnInitDialog();
    main->show();
    QApplication::processEvents();
    if (QWidget* list = main->ListControl(main->GetCurrentListId()))
        list->setFocus();
    main->Control(mainwnd::kBtnReceive)->setEnabled(false);

    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent receive(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
    const bool blocked = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(main->RouteKeyPress(blocked ? receive : letter));
    state.SetLabel(blocked ? "Ctrl+M, receive disabled" : "a letter in the list");
    main->OnCancel();
}
BENCHMARK(BM_KeyThroughTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
