#include "frm_about.h"

#include "site_address.h"

#include <QDesktopServices>

TFrmAbout* FrmAbout = nullptr;

void TFrmAbout::Button1Click()
{
    close();
}

void TFrmAbout::Label3Click()
{
    // Whether a browser opened is not our concern; the window stays as it is.
    QDesktopServices::openUrl(SiteUrl());
}
