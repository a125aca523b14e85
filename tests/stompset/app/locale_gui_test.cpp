/*
 * These tests check the window's start-up language. Without a stored choice it follows the system
 * locale; a stored choice overrides the locale. initTestCase first confirms that the locale
 * matches the one CTest named, and sets russian. Both slots then compare menu, label, header and
 * cell texts against the Russian or English wording.
 */
#include "window_harness.h"

#include <QLocale>
#include <QSettings>
#include <QtTest>

// Start-up language from the system locale. CTest runs this once per locale
// and names the expected one in TESK_EXPECTED_LOCALE.
class LocaleGuiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsInTheSystemLanguage();
    void storedLanguageWins();

private:
    // Set once in initTestCase, which Qt Test runs before the other slots.
    bool russian = false;
};

void LocaleGuiTest::initTestCase() {
    QCOMPARE(QLocale::system().name(), qEnvironmentVariable("TESK_EXPECTED_LOCALE"));
    russian = QLocale::system().name() == QLatin1String("ru_RU");
}

void LocaleGuiTest::startsInTheSystemLanguage() {
    CatalogWriter data;
    const int key = data.addEffectOfBlocks(2);
    QVERIFY(data.writeCatalog());
    WindowHarness h(data);
    // Neither language action is checked while the language comes from the locale rather than a
    // user's choice.
    QVERIFY(!h.ui().actionRussian->isChecked());
    QVERIFY(!h.ui().actionEnglish->isChecked());
    QCOMPARE(h.window().languageRussian, russian ? 1 : 0);
    QCOMPARE(h.ui().menuFile->title(), russian ? QStringLiteral("Файл") : QStringLiteral("File"));
    QCOMPARE(h.ui().label_3->text(), russian ? QStringLiteral("Эффекты из педалей:")
                                             : QStringLiteral("Effects from StompBox:"));
    QCOMPARE(h.header(6), russian ? QStringLiteral("Педаль") : QStringLiteral("StompBox"));
    QCOMPARE(h.cell(0, 9).toString(),
             russian ? QStringLiteral("Русский 1") : QStringLiteral("English 1"));
    QCOMPARE(h.ui().comboBox_selectStompBox->currentIndex(), int(ModelPx10));

    // An effect is selected before the switch, so the row's check can be shown to survive
    // retranslation.
    h.setChecked(key, true);
    h.ui().actionEnglish->trigger();
    QVERIFY(h.ui().actionEnglish->isChecked());
    QCOMPARE(h.ui().menuFile->title(), QStringLiteral("File"));
    QCOMPARE(h.cell(0, 9).toString(), QStringLiteral("English 1"));
    QCOMPARE(h.check(0), Qt::Checked);
    QCOMPARE(QSettings("options.cfg", QSettings::IniFormat).value("options/language").toString(),
             QStringLiteral("English"));
}

void LocaleGuiTest::storedLanguageWins() {
    CatalogWriter data;
    data.addEffectOfBlocks(2);
    QVERIFY(data.writeCatalog());
    // The stored language is always the opposite of the system's, so a matching menu proves the
    // stored one won.
    const QByteArray stored =
        russian ? "[options]\nlanguage=English\n" : "[options]\nlanguage=Russian\n";
    WindowHarness h(data, stored);
    QCOMPARE(h.ui().actionRussian->isChecked(), !russian);
    QCOMPARE(h.ui().actionEnglish->isChecked(), russian);
    QCOMPARE(h.ui().menuFile->title(), russian ? QStringLiteral("File") : QStringLiteral("Файл"));
    QCOMPARE(h.window().languageRussian, russian ? 0 : 1);
}

QTEST_MAIN(LocaleGuiTest)
#include "locale_gui_test.moc"
