#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the Qt event loop, so that a request to end
// from outside runs the program's orderly end instead of killing it mid-write.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `onSignal` runs on the thread of this object's event loop, once per signal received.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void drain();

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
