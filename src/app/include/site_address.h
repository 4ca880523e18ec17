#pragma once

#include <QUrl>

// The maker's web site as a bare host name, set when the program is configured (SiteAddress).
QString SiteAddress();

// What a click on the address opens: always http:// and that host, nothing else. A bare host
// name handed to the desktop would be taken for a local file.
QUrl SiteUrl();
