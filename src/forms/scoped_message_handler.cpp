#include "scoped_message_handler.h"

namespace Forms {

ScopedMessageHandler::ScopedMessageHandler(Handler handler)
    : m_handler(std::move(handler)),
      m_previous(qInstallMessageHandler(&Dispatch)),
      m_outer(s_innermost)
{
    s_innermost = this;
}

ScopedMessageHandler::~ScopedMessageHandler()
{
    s_innermost = m_outer;
    qInstallMessageHandler(m_previous);
}

void ScopedMessageHandler::PassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) const
{
    if (!m_previous)
        return;
    // The handler before this one may be another of these, reached through Dispatch, or a plain
    // one that in turn passes messages on to it: either way it must find the outer one active.
    ScopedMessageHandler* const active = s_innermost;
    s_innermost = m_outer;
    m_previous(type, context, message);
    s_innermost = active;
}

void ScopedMessageHandler::Dispatch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const ScopedMessageHandler& active = *s_innermost;
    active.m_handler(type, context, message);
    if (type == QtFatalMsg)
        active.PassOn(type, context, message);
}

} // namespace Forms
