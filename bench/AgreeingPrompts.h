#pragma once
// The prompts of a benchmark run: every question is answered OK or Yes, messages and choosers
// pass silently and dialogs are rejected, so a timed run never waits for a click.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"

struct AgreeingPrompts : frame::UserPrompts, frame::DialogRunner {
    void ShowMessage(const std::string&, frame::MessageIcon, const std::string&) override {}
    bool AskOkCancel(const std::string&, const std::string&) override { return true; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> ChooseFilesToOpen(const std::string&, const std::string&,
                                               const std::string&) override {
        return {};
    }
    std::string ChooseFolder(const std::string&) override { return {}; }
    std::optional<std::string> AskPassword(const std::string&, const std::string&) override { return {}; }
    std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    frame::DialogRunner* dialogRunner() override { return this; }
    int RunDialog(QDialog&) override { return QDialog::Rejected; }
    bool IsShiftHeld() override { return false; }
};
