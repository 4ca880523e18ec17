#pragma once

#include <QString>
#include <QTemporaryFile>

// Collects what the process writes to stderr while it exists, where the program's error reports
// go. Where stderr cannot be redirected (no POSIX file descriptors), it collects nothing.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    static constexpr bool Supported()
    {
#if __has_include(<unistd.h>)
        return true;
#else
        return false;
#endif
    }

    // Restores stderr and returns what was written to it; later calls return the same text.
    QString Finish();

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QString m_text;
};
