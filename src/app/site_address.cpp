/*
 * Builds the site's URL part by part, so the bare host name is never parsed as a path.
 */
#include "site_address.h"

#include "build_info.h"

QString SiteAddress()
{
    return QString::fromLatin1(BuildInfo::SiteAddress);
}

QUrl SiteUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(SiteAddress(), QUrl::StrictMode);
    return url;
}
