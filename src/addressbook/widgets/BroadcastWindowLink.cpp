#include "addressbook/widgets/BroadcastWindowLink.h"

namespace addressbook {

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

void BroadcastReports::RowStarted(const BroadcastSendRow& row) {
    emit rowStarted(row.id, Text(row.address));
}

void BroadcastReports::RowDone(const BroadcastRowReport& report) {
    emit rowDone(report.row.id, Text(report.row.address), static_cast<int>(report.result), Text(report.text));
}

void BroadcastReports::Progress(int percent) {
    emit progress(percent);
}

void BroadcastReports::Finished(const BroadcastRunResult& result) {
    emit finished(static_cast<int>(result.end), Text(result.EndText()),
                  QString::fromStdString(result.logPath.string()), result.rowsLeft);
}

transport::PasswordAnswer BroadcastSendHost::AskPassword(const std::string& server) {
    // A close of the run answers as the prompt's abort does: nothing is sent.
    const transport::PasswordAnswer aborted{transport::PasswordAnswer::kAborted, {}, false};
    return AskOnWindow<transport::PasswordAnswer>(m_control, m_window,
                                                  [this, alive = m_alive, server, aborted] {
                                                      return *alive ? m_host.AskPassword(server) : aborted;
                                                  })
        .value_or(aborted);
}

std::string BroadcastSendHost::GetTypedPassword(int account) {
    return AskOnWindow<std::string>(m_control, m_window,
                                    [this, alive = m_alive, account] {
                                        return *alive ? m_host.GetTypedPassword(account) : std::string();
                                    })
        .value_or(std::string());
}

void BroadcastSendHost::KeepTypedPassword(int account, const std::string& password) {
    AskOnWindow<bool>(m_control, m_window, [this, alive = m_alive, account, password] {
        if (*alive)
            m_host.KeepTypedPassword(account, password);
        return true;
    });
}

void BroadcastSendHost::StorePopPassword(int account, const std::string& password) {
    AskOnWindow<bool>(m_control, m_window, [this, alive = m_alive, account, password] {
        if (*alive)
            m_host.StorePopPassword(account, password);
        return true;
    });
}

} // namespace addressbook
