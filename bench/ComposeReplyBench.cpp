// A reply to a large list mail: 30 MB, of which 10 MB are Japanese text (a long Received chain,
// list header fields, quoted lines, a signature) and the rest a 15 MB attachment in base64.
// Timed in one run on the same mail: (a) the whole mail parsed with its attachment saved, as a
// redirect reads it; (b) the whole reply as the reply command runs it: the launcher parses the
// mail (the first 500 lines, which are all a quote takes), builds the record with the quote, and
// the compose window is created and shown offscreen with the quote in its body. The goal: (b) at
// most twice (a), counter "ratio_to_full_parse". "parse_ms" and "ratio_to_reply_parse" show the
// reply's own parse beside it.
//
// The data folder is on tmpfs (/dev/shm) when there is one, so the disk does not drown the
// parser; VELM_BENCH_SCRATCH=DIR puts it elsewhere.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "common/Base64.h"
#include "common/JisConvert.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/widgets/ComposeService.h"
#include "mainwnd/widgets/CMain.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "platform/Codepage.h"
#include "store/widgets/CColorList.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReplyParseMode = parser::LMF_FIRSTLINES | parser::LMF_RAWTEXT; // 0x2020
constexpr std::size_t kTextBytes = 10'000'000;
constexpr std::size_t kAttachmentBytes = 15'000'000; // 20 MB in base64

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A header as a long-lived list mail gets it on its way: relays, authentication results, list
// fields, a thread of references.
std::string ListMailHeader() {
    std::string header = "Return-Path: <ml-bounces@lists.example.org>\r\n"
                         "Delivered-To: hanako@example.jp\r\n";
    for (int hop = 0; hop < 24; ++hop)
        header += "Received: from relay" + std::to_string(hop) + ".example.net (relay" + std::to_string(hop) +
                  ".example.net [198.51.100." + std::to_string(hop + 1) + "])\r\n\tby relay" +
                  std::to_string(hop + 1) + ".example.net (Postfix) with ESMTPS id 4Tq" +
                  std::to_string(1000 + hop) +
                  "Xz\r\n\tfor <hanako@example.jp>; Mon, 4 Mar 2024 08:" + std::to_string(10 + hop) +
                  ":00 +0900 (JST)\r\n";
    header += "Authentication-Results: mail.example.jp; spf=pass smtp.mailfrom=lists.example.org;\r\n"
              "\tdkim=pass header.d=lists.example.org; dmarc=pass header.from=example.org\r\n"
              "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=lists.example.org; s=ml;\r\n"
              "\th=from:to:subject:date:message-id; bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;\r\n"
              "\tb=dzdVyOfAKCdLXdJOc9G2q8LoXSlEniSbav+yuU4zGeeruD00lszZVoG4ZHRNiYzR\r\n"
              "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <yamada@example.org>\r\n"
              "To: dev-ml@lists.example.org\r\n"
              "Cc: =?ISO-2022-JP?B?GyRCTmtMWhsoQiAbJEIyVjtSGyhC?= <hanako@example.jp>\r\n"
              "Subject: =?ISO-2022-JP?B?GyRCMnE1RCRON28kSyREJCQkRhsoQg==?=\r\n"
              "Date: Mon, 4 Mar 2024 08:09:00 +0900\r\n"
              "Message-ID: <20240304080900.4711@example.org>\r\n"
              "In-Reply-To: <20240303.1234@example.net>\r\n"
              "References:";
    for (int i = 0; i < 30; ++i)
        header += " <2024030" + std::to_string(i % 9 + 1) + "." + std::to_string(i) + "@example.net>\r\n";
    header += "List-Id: dev-ml <dev-ml.lists.example.org>\r\n"
              "List-Unsubscribe: <mailto:dev-ml-request@lists.example.org?subject=unsubscribe>\r\n"
              "List-Archive: <https://lists.example.org/archives/dev-ml/>\r\n"
              "List-Post: <mailto:dev-ml@lists.example.org>\r\n"
              "List-Help: <mailto:dev-ml-request@lists.example.org?subject=help>\r\n"
              "X-ML-Name: dev-ml\r\nX-Mail-Count: 04711\r\nPrecedence: list\r\n"
              "X-Mailer: Sample Mailer 7.2\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"----=_Part_4711\"\r\n"
              "\r\n";
    return header;
}

// About 10 MB of ISO-2022-JP text: paragraphs of prose, earlier messages quoted, a signature.
std::string JapaneseText() {
    const std::string lines[] = {
        "お疲れさまです。山田です。",
        "先日の会議で話題になった件について、資料をまとめましたので共有します。",
        "> 来週の火曜日までに、各担当の進捗を確認しておいてください。",
        "> 特に、リリース前の試験項目については漏れがないようお願いします。",
        ">> 前回の打ち合わせでは、ログの出力形式を変えることで合意しました。",
        "ご確認のほど、よろしくお願いいたします。",
        "This line is written in English, as some replies on the list are.",
        "",
    };
    std::string utf8;
    utf8.reserve(kTextBytes);
    for (std::size_t i = 0; utf8.size() < kTextBytes * 3 / 4; ++i)
        utf8 += lines[i % std::size(lines)] + "\r\n";
    utf8 += "-- \r\n山田 太郎 <yamada@example.org>\r\n開発部 第二グループ\r\n";
    return common::SjisToJis(platform::Utf8ToCp932(utf8));
}

std::string LargeListMail() {
    std::string mail = ListMailHeader();
    mail += "------=_Part_4711\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n"
            "Content-Transfer-Encoding: 7bit\r\n\r\n";
    mail += JapaneseText();
    mail += "------=_Part_4711\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"report.pdf\"\r\n\r\n";
    std::string bytes(kAttachmentBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string encoded = common::Base64Encode(bytes);
    for (std::size_t i = 0; i < encoded.size(); i += 76)
        mail += encoded.substr(i, 76) + "\r\n";
    mail += "------=_Part_4711--\r\n";
    return mail;
}

fs::path ScratchRoot() {
    if (const char* scratch = std::getenv("VELM_BENCH_SCRATCH"))
        return scratch;
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A data folder of one account with the large mail in its receive folder, and the main window
// over it with that mail selected.
struct ReplySetup {
    fs::path data = ScratchRoot() / ("velm-reply-bench-" + std::to_string(::getpid()));
    fs::path mail;
    compose::ComposeService compose;
    std::unique_ptr<mainwnd::CMain> main;

    ReplySetup() {
        fs::remove_all(data);
        WriteFile(
            data / "IniFile.txt",
            platform::Utf8ToCp932("Ver=1.30E\r\nSrvIdent00=home\r\nSvrSmtpName00=smtp.example.jp\r\n"
                                  "SrvFlag00=1\r\nSrvName00=鈴木 花子\r\nSrvMail00=hanako@example.jp\r\n"
                                  "SrvSignNo00=0\r\n"));
        WriteFile(data / "Mail" / "sign0.txt",
                  platform::Utf8ToCp932("個人\r\n-- \r\n鈴木 花子\r\nhanako@example.jp\r\n"));
        mail = data / "Mail" / "Recv" / "home" /
               ("m00000001_" + common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml");
        WriteFile(mail, LargeListMail());

        frame::StartOptions options;
        options.dataFolder = data;
        options.services.compose = &compose;
        options.controllers = app::WindowControllers();
        main = app::MakeMainWindow(options);
        main->OnInitDialog();
        store::ListPane* pane = main->run().lists.folders().FindFolderByPath(mail.parent_path().string());
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(mainwnd::kViewMailFolder, true, false);
        store::CColorList* list = main->ListControl(pane->listId);
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ~ReplySetup() {
        main.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    // Attachments saved by the last parse go, so each parse writes them anew.
    void ClearAttachments() {
        std::error_code ec;
        fs::remove_all(parser::GetAttfFolderPath(data), ec);
    }
};

void BM_ReplyToThirtyMegabyteListMail(benchmark::State& state) {
    App();
    ReplySetup setup;
    double parse = 0, full = 0, reply = 0;
    for (auto _ : state) {
        setup.ClearAttachments();
        common::CMailHeader header;
        const fs::path text = setup.data / "Temp" / "Tempr.txt";
        fs::create_directories(text.parent_path());
        auto start = Clock::now();
        setup.main->LoadMailFile(kReplyParseMode, setup.mail.string(), text.string(),
                                 parser::GetAttfFolderPath(setup.data).string(), header);
        const double parseSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // A reply reads the first 500 lines only: the text is the start of the mail's.
        std::error_code ec;
        if (fs::file_size(text, ec) == 0)
            state.SkipWithError("the parser wrote no text");
        fs::remove(text);

        // The whole mail parsed (as a redirect reads it), attachment saved.
        setup.ClearAttachments();
        start = Clock::now();
        setup.main->LoadMailFile(parser::LMF_RAWTEXT, setup.mail.string(), text.string(),
                                 parser::GetAttfFolderPath(setup.data).string(), header);
        const double fullSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        fs::remove(text, ec);

        setup.ClearAttachments();
        start = Clock::now();
        setup.main->OnCommand(compose::kBtnReply);
        QCoreApplication::processEvents();
        const double replySeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!setup.compose.HasComposeWindow())
            state.SkipWithError("no compose window opened");
        setup.compose.DestroyComposeWindow();

        state.SetIterationTime(replySeconds);
        parse += parseSeconds;
        full += fullSeconds;
        reply += replySeconds;
    }
    state.counters["parse_ms"] = benchmark::Counter(parse * 1000, benchmark::Counter::kAvgIterations);
    state.counters["reply_ms"] = benchmark::Counter(reply * 1000, benchmark::Counter::kAvgIterations);
    state.counters["full_parse_ms"] = benchmark::Counter(full * 1000, benchmark::Counter::kAvgIterations);
    // The goal: the reply window with its quote in at most twice the parse of the whole mail. The
    // reply's own parse reads only the lines it quotes, so its ratio is shown apart.
    state.counters["ratio_to_full_parse"] = reply / full;
    state.counters["ratio_to_reply_parse"] = reply / parse;
}

} // namespace

BENCHMARK(BM_ReplyToThirtyMegabyteListMail)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
