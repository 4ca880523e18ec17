#pragma once

#include <QtGlobal>

#include <functional>

namespace Forms {

// Qt's message handler, replaced for as long as this object lives and then put back. Such
// handlers nest: each can hand a message on to the one installed before it. A fatal message is
// never swallowed: once the handler returns, it goes on to the one before, and in the end to Qt's
// own, which ends the process.
class ScopedMessageHandler
{
public:
    using Handler = std::function<void(QtMsgType, const QMessageLogContext&, const QString&)>;

    explicit ScopedMessageHandler(Handler handler);
    ~ScopedMessageHandler();
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

    // Hands a message to the handler that was in place before this one.
    void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) const;

private:
    static void Dispatch(QtMsgType type, const QMessageLogContext& context, const QString& message);

    Handler m_handler;
    // Qt returns its own default handler when none was installed before.
    QtMessageHandler m_previous;
    ScopedMessageHandler* m_outer;
    static inline ScopedMessageHandler* s_innermost = nullptr;
};

} // namespace Forms
