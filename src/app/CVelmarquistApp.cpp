#include "app/CVelmarquistApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastWorkerSender.h"
#include "app/ApplicationSetup.h"
#include "app/StartHandOff.h"
#include "app/StartTimings.h"
#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/SettingsFile.h"
#include "compose/widgets/ComposeService.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/MessageBox.h"
#include "platform/DataFolderLock.h"
#include "platform/PrivateWorkFiles.h"
#include "platform/Profile.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "reading/widgets/ReadingService.h"
#include "settings/widgets/SettingsService.h"
#include "transport/widgets/TransportService.h"

namespace app {

namespace {

// The data folder must exist and take files; false (with the reason shown) otherwise.
bool prepareDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0)
        return true;
    frame::ShowMessageBox(
        nullptr,
        QStringLiteral("データフォルダに書き込めません。\n%1").arg(QString::fromStdString(folder.string())),
        frame::MessageIcon::Critical);
    return false;
}

} // namespace

int ColorStyleFromProfile(int stored) {
    return stored == 1 || stored == 2 ? stored : 0;
}

CVelmarquistApp::CVelmarquistApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

std::string CVelmarquistApp::BuildCommandLine(const QStringList& arguments) {
    std::string text = arguments.mid(1).join(' ').toStdString();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '"')
            out += c;
    }
    return out;
}

int CVelmarquistApp::InitInstance() {
    QApplication application(m_argc, m_argv);
    if (!SetUpApplication(application))
        std::fprintf(stderr, "Velmarquist: Qt's Japanese translations are not installed\n");

    platform::Profile profile;
    int colorStyle = ColorStyleFromProfile(profile.GetInt(common::kProfileSection, "Style", 2));

    std::string commandLine = BuildCommandLine(QApplication::arguments());
    if (commandLine.size() > kMaxCommandLineBytes) {
        std::fprintf(stderr, "Velmarquist: the command line is longer than %zu bytes and is ignored\n",
                     kMaxCommandLineBytes);
        commandLine.clear();
    }

    std::filesystem::path dataFolder = common::ResolveDataFolder();
    if (!prepareDataFolder(dataFolder))
        return 1;

    // One copy per data folder: copies of other folders (another drive, another test) run beside it.
    // The data folder's own lock keeps out a copy that reaches it through another runtime folder.
    platform::SingleInstance instance(dataFolder);
    platform::DataFolderLock folderLock(dataFolder);
    const StartDecision start = DecideStart(instance, folderLock, commandLine);
    if (!start.logMessage.empty())
        std::fprintf(stderr, "%s\n", start.logMessage.c_str());
    if (!start.userMessage.empty())
        frame::ShowMessageBox(nullptr, QString::fromStdString(start.userMessage),
                              frame::MessageIcon::Critical);
    if (!start.run)
        return start.exitCode;
    // No other run of this data folder lives now: what a crashed one left of its decrypted mail goes.
    platform::PrivateWorkFiles::RemoveLeftOverFolders(dataFolder);

    reading::ReadingService readingService;
    compose::ComposeService composeService;
    addressbook::AddressBookService addressBookService;
    // "送信" on the broadcast page mails through the send worker, asking passwords as sending does.
    addressBookService.SetSenderFactory([](frame::RunContext& run, frame::ComposeHost& compose,
                                           QObject* parent) -> addressbook::BroadcastSender* {
        return new addressbook::BroadcastWorkerSender(run, compose.sendServerHost(), parent);
    });
    // A broadcast body saved in the compose window is chosen and shown on the broadcast page.
    composeService.windowOptions.broadcastBodySaved = [&addressBookService](const std::string& file, bool) {
        if (addressbook::BroadcastPage* page = addressBookService.broadcastPage())
            page->ShowBroadcastMail(file);
    };
    settings::SettingsService settingsService;
    transport::TransportService transportService;
    frame::StartOptions options;
    options.dataFolder = dataFolder;
    options.commandLine = commandLine;
    options.services = {&readingService, &composeService, &addressBookService, &settingsService,
                        &transportService};
    AddAddressDialogs(options.services);
    options.profile = &profile;
    options.controllers = WindowControllers(&readingService);

    std::unique_ptr<frame::MainWindow> window = frame::MakeMainWindow(options);
    frame::MainWindow& main = *window;
    QMainWindow& widget = main.widget();
    main.run().settings.colorStyle = colorStyle;
    QObject::connect(&instance, &platform::SingleInstance::messageReceived, &widget,
                     [&main](const QString& message) { main.HandleInstanceMessage(message); });
    platform::TerminationSignals termination([&main] { main.RequestEnd(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &widget,
                     [&main](QSessionManager&) { main.OnQueryEndSession(); });

    // The window shows as soon as it is laid out; its lists follow, a rebuild of them behind a
    // progress window over it while the event loop runs.
    StartTimings timings(main);
    main.OnInitDialog([&timings] { timings.StartFinished(); },
                      [&main, &widget, colorStyle] {
                          main.run().settings.colorStyle = colorStyle;
                          widget.show();
                      });
    return QApplication::exec();
}

} // namespace app
