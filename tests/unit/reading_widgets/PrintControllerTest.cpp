// Printing plain drafts through the print commands: the page read back from the printer's PDF
// output shows the header lines and the page count, a narrow page breaks lines at five
// characters, and every way that prints nothing says why (or, in the address list, nothing).

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

#include "frame/widgets/MainWindow.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/PrintController.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/PdfText.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;

namespace {

// Writes two plain drafts under Ysnd and registers a PrintController through a factory that keeps
// a raw pointer to it. The factory also replaces preparePrinter, so every print goes to a PDF file
// with zero margins, on a narrow page when pageWidthMm is set. RecordingPrompts accepts each
// dialog unless a test replaces the answer. Print runs a command and waits until no text print is
// running. PrintedLines then reads the PDF's text back and trims it, so tests can compare whole
// lines.
class PrintControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        WriteDraft("N000000.txt", "こんにちは draft\r\n");
        // Fifteen letters and then five, so breaking every five characters gives abcde, fghij,
        // klmno and pqrst.
        WriteDraft("N000001.txt", "abcdefghijklmno\npqrst\n");
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.reading = &reading;
        options.controllers.push_back([this](frame::RunContext& run, frame::MainWindowPort& port) {
            auto made = std::make_unique<reading::PrintController>(run, port, nullptr);
            // The window owns the controller, so this pointer stays valid for as long as main
            // lives.
            printer = made.get();
            made->preparePrinter = [this](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(pdf.string()));
                // At zero the printer keeps its own page size. Otherwise the page is pageWidthMm
                // wide and 100 mm high.
                if (pageWidthMm > 0)
                    printer.setPageSize(QPageSize(QSizeF(pageWidthMm, 100), QPageSize::Millimeter));
                printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            };
            return made;
        });
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        prompts.answerDialog = [](QDialog&) { return QDialog::Accepted; };
    }

    void WriteDraft(const std::string& name, const std::string& body) {
        const fs::path record = m_dir / "data/Mail/Ysnd" / name;
        fs::create_directories(record.parent_path());
        common::SendItemRecord item;
        item.to = "to@example.jp";
        item.subject = "draft";
        item.body = body;
        store::SendItemFileEnv env;
        env.mailRoot = m_dir / "data/Mail";
        ASSERT_TRUE(
            store::WriteSendItemRecord(record.string(), record.string(), item, store::kDraftsListId, env));
    }

    // Shows the drafts and selects the draft of that name (none: no row is selected).
    void SelectDraft(const std::string& name) {
        main->SwitchToList(store::kViewDrafts, true, false);
        const store::ListPane* pane = main->FindList(store::kDraftsListId);
        ASSERT_NE(pane, nullptr);
        // The selection is cleared first, so a name that matches no file, such as "none", leaves
        // no row selected.
        main->ListControl(store::kDraftsListId)->clearSelection();
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(store::kDraftsListId, row)).filename() == name)
                main->SelectOnlyRow(store::kDraftsListId, row);
    }

    // Runs the command and waits for the text print it started.
    void Print(int command) {
        main->OnCommand(command);
        ASSERT_TRUE(testsupport::WaitFor([this] { return !printer->TextPrintRunning(); }));
    }

    std::vector<std::string> PrintedLines() {
        std::vector<std::string> lines;
        for (const std::string& line : testsupport::Lines(testsupport::PdfText(pdf))) {
            // Skips leading spaces and form feeds, and drops lines made only of them. For example,
            // "  abc  " starts at 2 and its last non-space is at 4, so the substring has length 3
            // and gives "abc".
            const size_t start = line.find_first_not_of(" \f");
            if (start != std::string::npos)
                lines.push_back(line.substr(start, line.find_last_not_of(' ') + 1 - start));
        }
        return lines;
    }

    testsupport::TempDir m_dir;
    fs::path pdf = m_dir / "out.pdf";
    double pageWidthMm = 0;
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices reading;
    std::unique_ptr<frame::MainWindow> main;
    reading::PrintController* printer = nullptr;
};

bool Contains(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

} // namespace

TEST_F(PrintControllerTest, AOneLineDraftPrintsOnePageUnderItsHeader) {
    SelectDraft("N000000.txt");
    Print(reading::kBtnPrint);
    // The print dialog is the only dialog shown.
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"QPrintDialog"});
    EXPECT_EQ(prompts.LastMessage(), "印刷が終了しました");
    const std::vector<std::string> lines = PrintedLines();
    ASSERT_GE(lines.size(), 5u) << testsupport::PdfText(pdf);
    // The first line is the page count, 1 of 1.
    EXPECT_EQ(lines[0], "1/1 ページ");
    EXPECT_TRUE(lines[1].starts_with("Velmarquist")) << lines[1];
    EXPECT_NE(lines[1].find("下書きメール印刷"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "ﾌｧｲﾙ名: " + (m_dir / "data/Mail/Ysnd/N000000.txt").string());
    EXPECT_TRUE(lines[3].starts_with("＿＿＿＿")) << lines[3];
    EXPECT_EQ(lines[4], "こんにちは draft");
    // Exactly five lines: page count, title, file name, rule and the single body line.
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(PrintControllerTest, ANarrowPageBreaksLinesAtFiveCharacters) {
    pageWidthMm = 20; // at 1200 dpi fewer than 11 characters would fit
    SelectDraft("N000001.txt");
    Print(reading::kBtnPrint);
    const std::vector<std::string> lines = PrintedLines();
    for (const char* piece : {"abcde", "fghij", "klmno", "pqrst"})
        EXPECT_TRUE(Contains(lines, piece)) << piece << " in\n" << testsupport::PdfText(pdf);
}

TEST_F(PrintControllerTest, TheDraftsTextPaneItselfPrintsWithoutAFileName) {
    SelectDraft("N000000.txt");
    // kDraftPrint prints this pane's text rather than the draft file, so an edit here is what
    // appears on the page.
    auto* pane = qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(pane, nullptr);
    pane->setPlainText("edited text");
    Print(reading::kDraftPrint);
    const std::vector<std::string> lines = PrintedLines();
    EXPECT_TRUE(Contains(lines, "edited text")) << testsupport::PdfText(pdf);
    for (const std::string& line : lines)
        EXPECT_FALSE(line.starts_with("ﾌｧｲﾙ名")) << line;
}

TEST_F(PrintControllerTest, WhatPrintsNothingSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int command;
        // When message is empty, LastMessage must also be empty: nothing was said.
        std::string message; // empty: none
    } cases[] = {
        {"no row selected", [this] { SelectDraft("none"); }, reading::kBtnPrint,
         "印刷する対象を選択して下さい"},
        {"the address list", [this] { main->SwitchToList(store::kViewAddressList, true, false); },
         reading::kBtnPrint, ""},
        {"a draft whose text file is gone",
         [this] {
             SelectDraft("N000000.txt");
             // Removes every regular file under Ysnd except the two records, so the draft's text
             // is gone while its record stays listed.
             for (const auto& entry : fs::recursive_directory_iterator(m_dir / "data/Mail/Ysnd"))
                 if (entry.is_regular_file() && entry.path().filename() != "N000000.txt" &&
                     entry.path().filename() != "N000001.txt")
                     fs::remove(entry.path());
         },
         reading::kBtnPrint, "印刷する本文が存在しません"},
        {"an empty text pane",
         [this] {
             SelectDraft("N000000.txt");
             qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView))->clear();
         },
         reading::kDraftPrint, "印刷する内容が存在しません"},
        {"the text pane outside the drafts view",
         [this] { main->SwitchToList(store::kViewAddressList, true, false); }, reading::kDraftPrint, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so messages and dialogs from earlier cases do not count.
        prompts.messages.clear();
        prompts.dialogs.clear();
        c.arrange();
        Print(c.command);
        EXPECT_EQ(prompts.LastMessage(), c.message);
        EXPECT_TRUE(prompts.dialogs.empty());
        // No case reaches the printer, so the PDF must never be created.
        EXPECT_FALSE(fs::exists(pdf));
    }
}

TEST_F(PrintControllerTest, ACancelledPrintDialogPrintsNothing) {
    // Rejecting the print dialog must end the print with no message and no output.
    prompts.answerDialog = [](QDialog&) { return QDialog::Rejected; };
    SelectDraft("N000000.txt");
    Print(reading::kBtnPrint);
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(fs::exists(pdf));
}
