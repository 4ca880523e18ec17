#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Records what the program asks the desktop to open, instead of starting a browser. Register it
// with QDesktopServices::setUrlHandler(scheme, &recorder, "open").
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> requests;
public Q_SLOTS:
    void open(const QUrl& url) { requests << url; }
};
