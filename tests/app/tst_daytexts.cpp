/*
 * Checks the table of thirty day texts against fixed expectations: the shape of every text, six
 * texts word for word, the day labels, and where the characters are stored. init() fills m_table
 * before each test function and each data row, so no test depends on what another left behind.
 * Positions in the table count from 0 while days count from 1, hence the added or subtracted one
 * wherever the two meet.
 */
#include "day_texts.h"

#include <QTest>

// The month's table: its shape, a few texts that matter, and that the texts are the compiled-in
// literals themselves rather than copies.
class TestDayTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_table.Fill(); }

    void shouldHaveThirtyWellFormedTexts()
    {
        // The loops run up to Count itself, so without this fixed number a shorter table would
        // pass them.
        QCOMPARE(TDayTexts::Count, 30);
        for (int position = 0; position < TDayTexts::Count; ++position) {
            const QString& text = m_table.Text(position);
            const QString where = QStringLiteral("day %1: %2").arg(position + 1).arg(text);
            QVERIFY2(text.size() >= 72 && text.size() <= 89, qPrintable(where));
            // Characters and bytes have limits of their own because a Cyrillic letter takes two
            // bytes in UTF-8 and a space or full stop one: 80 characters, 12 of them single-byte,
            // make 68 * 2 + 12 = 148 bytes.
            const qsizetype bytes = text.toUtf8().size();
            QVERIFY2(bytes >= 136 && bytes <= 164, qPrintable(where));
            QVERIFY2(text.endsWith(QLatin1Char('.')), qPrintable(where));
            QVERIFY2(text == text.trimmed(), qPrintable(where));
            for (const QChar c : text) {
                const bool cyrillic = c.script() == QChar::Script_Cyrillic;
                const bool punctuation = QStringLiteral(" ,.:-()").contains(c);
                // Positions 28 and 8 are days 29 and 9; a digit or quotation mark in another day's
                // text fails.
                const bool digit = position == 28 && (c == QLatin1Char('1') || c == QLatin1Char('0'));
                const bool quote = position == 8 && c == QLatin1Char('"');
                QVERIFY2(cyrillic || punctuation || digit || quote,
                         qPrintable(where + QStringLiteral(" has '%1'").arg(c)));
            }
        }
    }

    void shouldHoldTheDaysThatMatter_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day, shown at start")
            << 1 << QStringLiteral("Высаживаем хвойные деревья и кустарники. Обрезаем больные и поврежденные ветви.");
        QTest::newRow("quoted first word")
            << 9
            << QStringLiteral("\"Ремонтируем\" старый и закладываем новый газон. Не забываем его стричь и поливать.");
        QTest::newRow("full moon")
            << 12
            << QStringLiteral("Полнолуние. Работать в саду не рекомендуется. Отдохните и помечайте о будущем оружае.");
        QTest::newRow("new moon")
            << 27
            << QStringLiteral(
                   "Новолуние. Любые работы с растениями в этот день не рекомендуются. Наслаждайтесь отдыхом.");
        QTest::newRow("digits")
            << 29
            << QStringLiteral("Высаживаем озимый чеснок (это можно делать вплоть до 10 октября), мульчируем почву.");
        QTest::newRow("last day")
            << 30
            << QStringLiteral(
                   "Проведите посев некоторых однолетников прямо в грунт - весной ваш сад расцветет раньше.");
    }

    void shouldHoldTheDaysThatMatter()
    {
        QFETCH(int, day);
        QFETCH(QString, text);
        QCOMPARE(m_table.Text(day - 1), text);
    }

    void shouldLabelDaysWithoutLeadingZeros()
    {
        QStringList labels;
        for (int position = 0; position < TDayTexts::Count; ++position)
            labels << TDayTexts::Label(position);
        QCOMPARE(labels.first(), QStringLiteral("1"));
        QCOMPARE(labels.at(8), QStringLiteral("9"));
        QCOMPARE(labels.at(9), QStringLiteral("10"));
        QCOMPARE(labels.last(), QStringLiteral("30"));
        for (int position = 0; position < TDayTexts::Count; ++position)
            QCOMPARE(labels.at(position).toInt(), position + 1);
    }

    void shouldReferToTheLiteralsWithoutCopying()
    {
        // A literal's text lives in the program image: no heap block, and filling twice gives
        // the very same characters.
        TDayTexts other;
        other.Fill();
        for (int position = 0; position < TDayTexts::Count; ++position) {
            // isMutable() is false for string data without an allocated block. The next comparison
            // is of two addresses, not of the characters behind them.
            QVERIFY(!m_table.Text(position).data_ptr().isMutable());
            QCOMPARE(m_table.Text(position).constData(), other.Text(position).constData());
        }
    }

private:
    TDayTexts m_table;
};

// Strings alone need no window system, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDayTexts)
#include "tst_daytexts.moc"
