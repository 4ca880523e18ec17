// One check that wants a tool no machine has, for check_skip_or_fail.sh: it skips, or fails in
// CI, by the rule of skip_or_fail.h.
#include "skip_or_fail.h"

#include <QObject>
#include <QTest>

class SkipOrFailChild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void needsAToolThatIsMissing()
    {
        TIVERON_SKIP_OR_FAIL(QStringLiteral("tiveron-absent-tool"), "tiveron-absent-package");
    }
};

QTEST_GUILESS_MAIN(SkipOrFailChild)
#include "skip_or_fail_child.moc"
