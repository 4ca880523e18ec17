/*
 * Diverts the stderr descriptor into a temporary file, keeping a duplicate with which Finish()
 * restores it.
 */
#include "stderr_capture.h"

#include <cstdio>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

StderrCapture::StderrCapture()
{
#if __has_include(<unistd.h>)
    if (!m_file.open())
        return;
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    ::dup2(m_file.handle(), STDERR_FILENO);
#endif
}

StderrCapture::~StderrCapture()
{
    Finish();
}

QString StderrCapture::Finish()
{
#if __has_include(<unistd.h>)
    if (m_saved >= 0) {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        // Marks stderr as restored, so the destructor's call after an explicit Finish() changes
        // nothing.
        m_saved = -1;
        m_file.seek(0);
        m_text = QString::fromUtf8(m_file.readAll());
    }
#endif
    return m_text;
}
