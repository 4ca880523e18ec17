#include "running_mark.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "build_info.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

void MarkProgramRunning()
{
#ifdef Q_OS_WIN
    // A named mutex in the user's session, never closed: Windows removes it when the process ends,
    // however it ends, so a crash leaves no stale mark behind. The installer only asks whether the
    // name exists.
    CreateMutexA(nullptr, FALSE, BuildInfo::RunningMark);
#endif
}
