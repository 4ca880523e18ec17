#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QtGlobal>

// The rule for a check that needs something the machine may lack (a tool, a package's files), as
// tests/support/lib/require_tools.sh has it for the test scripts: a developer's machine without
// it skips the check with one line naming the package to install; CI installs every test package
// (TEST_PACKAGES in scripts/packages.sh), so there (CI=true) it fails. A test that uses it is
// reported skipped by CTest when it skipped a check and none failed (tiveron_reports_skips).

namespace TestSupport {

inline bool OnCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// "<what> is missing (package <package>)", with what to do about it here.
inline QByteArray MissingNotice(const QString& what, const char* package)
{
    const QString advice = OnCi() ? QStringLiteral("CI installs it, TEST_PACKAGES in scripts/packages.sh")
                                  : QStringLiteral("bash scripts/test.sh installs it");
    return QStringLiteral("%1 is missing (package %2): %3").arg(what, QLatin1String(package), advice).toUtf8();
}

} // namespace TestSupport

// Skips the current check, or fails it in CI, for want of <what> (a QString) from <package>.
#define TIVERON_SKIP_OR_FAIL(what, package)                                                                            \
    do {                                                                                                               \
        const QByteArray tiveronMissingNotice = TestSupport::MissingNotice((what), (package));                         \
        if (TestSupport::OnCi())                                                                                       \
            QFAIL(tiveronMissingNotice.constData());                                                                   \
        QSKIP(tiveronMissingNotice.constData());                                                                       \
    } while (false)
