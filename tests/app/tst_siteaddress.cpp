/*
 * Checks the address twice: as a value, by taking SiteUrl() apart piece by piece, and in use, by
 * clicking the About window's label while a UrlRecorder takes the place of the desktop. The rows
 * of the click test supply label texts that are themselves links, paths or options, and the click
 * must request SiteUrl() for each of them.
 */
#include "form.h"
#include "frm_about.h"
#include "site_address.h"
#include "url_recorder.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QTest>

#include <memory>

// The program's one call to the outside: the address in the About window opens http:// and the
// configured host, and nothing else can ever reach the desktop through it.
class TestSiteAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldBeTheConfiguredHost() { QCOMPARE(SiteAddress(), QStringLiteral(TIVERON_CONFIGURED_SITE_ADDRESS)); }

    void shouldOpenHttpAndTheHostOnly()
    {
        const QUrl url = SiteUrl();
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        // QUrl keeps host names in lower case, so a configured "Example.COM" comes back as
        // "example.com".
        QCOMPARE(url.host(), SiteAddress().toLower());
        // -1 means that no port is written in the URL; even an explicit ":80" would fail here.
        QCOMPARE(url.port(), -1);
        QVERIFY(url.userInfo().isEmpty());
        QVERIFY(url.path().isEmpty());
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.toString(QUrl::FullyEncoded), QStringLiteral("http://") + SiteAddress().toLower());
        // The same URL as the one written out in full: nothing was reinterpreted on the way.
        QCOMPARE(url, QUrl(QStringLiteral("http://") + SiteAddress(), QUrl::StrictMode));
    }

    void shouldOpenTheSiteWhateverTheLabelSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("as configured") << SiteAddress();
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("other site") << QStringLiteral("https://elsewhere.example.com/x?y#z");
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("link markup") << QStringLiteral("<a href=\"file:///etc/passwd\">tiveron</a>");
        QTest::newRow("command line") << QStringLiteral("-rf /");
        QTest::newRow("path") << SiteAddress() + QStringLiteral("/../../etc");
    }

    void shouldOpenTheSiteWhateverTheLabelSays()
    {
        QFETCH(QString, text);
        UrlRecorder desktop;
        const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),      QStringLiteral("file"),
                                     QStringLiteral("ftp"),  QStringLiteral("javascript"), QStringLiteral("mailto")};
        // Handlers for the other schemes too, so that a label text opened by mistake is recorded
        // and fails the comparison instead of starting something on the machine.
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &desktop, "open");
        // The handlers are global and point at the local recorder. The guard is declared after it
        // and so runs first, also when a failed check returns early.
        const auto unset = qScopeGuard([&schemes] {
            for (const QString& scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });

        const std::unique_ptr<TFrmAbout> about = Forms::CreateForm<TFrmAbout>();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        about->Label3->setText(text);
        about->Label3->adjustSize();

        QTest::mouseClick(about->Label3, Qt::LeftButton);
        // Comparing whole lists demands exactly one request, which also makes first() below valid.
        QCOMPARE(desktop.requests, QList<QUrl>{SiteUrl()});
        QCOMPARE(desktop.requests.first().toString(), QStringLiteral("http://") + SiteAddress().toLower());
        // Shown as it was set, never as a link to follow.
        QCOMPARE(about->Label3->text(), text);
        QCOMPARE(about->Label3->textFormat(), Qt::PlainText);
        QVERIFY(!about->Label3->openExternalLinks());
    }
};

QTEST_MAIN(TestSiteAddress)
#include "tst_siteaddress.moc"
