#include "utf8_character_set.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <clocale>
#include <langinfo.h>
#include <strings.h>
#endif

namespace Forms {

// Qt 6 takes every 8-bit text of the C library's to be UTF-8, whatever the locale, and hands its
// own over as UTF-8 too; the C library reads it in the locale's set. On X11 that reaches the
// window manager: Qt's X11 plugin has Xlib convert a window's title for WM_NAME (COMPOUND_TEXT or
// STRING), and in the C locale Xlib took the title's UTF-8 bytes for Latin-1 and labelled them
// STRING, so window managers that read WM_NAME showed the calendar's title garbled (seen with Qt
// 6.4.2 on Debian 12; Qt 6.8.2 on Debian 13 switches the character set to UTF-8 itself as it
// starts, and warns, so that this finds UTF-8 there). This does what that Qt does, without the
// warning: the locale's own name with UTF-8, else C.UTF-8. It can go once every Qt the program is
// built with switches by itself (tst_startup's locale check passes without it).
void UseUtf8CharacterSet()
{
#if defined(Q_OS_UNIX)
    const char* characterSet = nl_langinfo(CODESET);
    if (strcasecmp(characterSet, "UTF-8") == 0 || strcasecmp(characterSet, "utf8") == 0)
        return;
    QByteArray name = std::setlocale(LC_CTYPE, nullptr);
    // ru_RU.KOI8-R, de_DE@euro: the language and country without the set or the variant.
    for (const char mark : {'.', '@'}) {
        const qsizetype at = name.indexOf(mark);
        if (at >= 0)
            name.truncate(at);
    }
    if (name != "C" && name != "POSIX" && std::setlocale(LC_CTYPE, (name + ".UTF-8").constData()))
        return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

} // namespace Forms
