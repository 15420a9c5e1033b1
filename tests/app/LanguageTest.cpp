// The language the tool starts in: --lang, and the rule over the system's
// languages.

#include "app/Language.h"

#include <QTest>

using vms::app::Language;

// Registers Language with Qt's meta-type system, so that it can serve as a column type in the data
// rows below and be read back by QFETCH.
Q_DECLARE_METATYPE(Language)

class LanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void languageFor_data();
    void languageFor();
    void parseLanguage_data();
    void parseLanguage();
    void switchInstallsTheToolsAndQtsTexts_data();
    void switchInstallsTheToolsAndQtsTexts();
};

// The rows pin the rule over the system's list: any case, region, script or POSIX suffix of a
// Serbian, Croatian, Bosnian, Montenegrin or Serbo-Croatian tag gives Serbian. An earlier English
// entry wins over a later Serbian one, while German is passed over so that a later sr-Latn-RS
// still counts. An empty list, "C" or no match at all gives English.
void LanguageTest::languageFor_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<Language>("expected");

    QTest::newRow("Serbian, Latin") << QStringList{"sr-Latn-RS"} << Language::Serbian;
    QTest::newRow("Serbian, Cyrillic") << QStringList{"sr-Cyrl-RS", "sr"} << Language::Serbian;
    QTest::newRow("Serbian, POSIX form") << QStringList{"sr_RS.UTF-8"} << Language::Serbian;
    QTest::newRow("Croatian") << QStringList{"hr-HR"} << Language::Serbian;
    QTest::newRow("Bosnian") << QStringList{"bs-Latn-BA"} << Language::Serbian;
    QTest::newRow("Montenegrin") << QStringList{"cnr-ME"} << Language::Serbian;
    QTest::newRow("Serbo-Croatian") << QStringList{"sh"} << Language::Serbian;
    QTest::newRow("upper case") << QStringList{"SR-RS"} << Language::Serbian;
    QTest::newRow("English") << QStringList{"en-US"} << Language::English;
    QTest::newRow("English before Serbian") << QStringList{"en-GB", "sr-RS"} << Language::English;
    QTest::newRow("German, then Serbian")
        << QStringList{"de-DE", "sr-Latn-RS"} << Language::Serbian;
    QTest::newRow("German only") << QStringList{"de-DE", "de"} << Language::English;
    QTest::newRow("Slovenian is not Serbian") << QStringList{"sl-SI"} << Language::English;
    QTest::newRow("Russian") << QStringList{"ru-RU"} << Language::English;
    QTest::newRow("none") << QStringList{} << Language::English;
    QTest::newRow("C locale") << QStringList{"C"} << Language::English;
    // The empty entry is passed over rather than ending the search, so the later "hr" still gives
    // Serbian.
    QTest::newRow("empty entry") << QStringList{"", "hr"} << Language::Serbian;
}

void LanguageTest::languageFor()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(Language, expected);
    QCOMPARE(vms::app::languageFor(uiLanguages), expected);
}

// Only the three exact lower-case names are accepted, and every other case, locale tag, padding or
// prefix is refused. The refused rows' Original is never compared, because the test only reads
// expected when valid is true.
void LanguageTest::parseLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Language>("expected");

    QTest::newRow("sr") << "sr" << true << Language::Serbian;
    QTest::newRow("en") << "en" << true << Language::English;
    QTest::newRow("original") << "original" << true << Language::Original;
    for (const char* bad : {"", "SR", "de", "sr-RS", "hr", "english", " en", "orig"})
        QTest::newRow(qPrintable(QStringLiteral("refused '%1'").arg(QString::fromLatin1(bad))))
            << QString::fromLatin1(bad) << false << Language::Original;
}

void LanguageTest::parseLanguage()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(Language, expected);
    const auto parsed = vms::app::parseLanguage(name);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, expected);
        // The name it is kept under reads back as the same language.
        QCOMPARE(vms::app::parseLanguage(vms::app::languageName(*parsed)), parsed);
    }
}

// Each row checks three sources of text: the tool's own translation of a window's string, Qt's own
// translation, and the application name that titles the message boxes. Original keeps the
// untranslated source strings, including the name written without a space.
void LanguageTest::switchInstallsTheToolsAndQtsTexts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("button");  // a window's text
    QTest::addColumn<QString>("cancel");  // Qt's own
    QTest::addColumn<QString>("caption"); // the message boxes' title

    QTest::newRow("sr") << Language::Serbian << "Obriši memoriju"
                        << "Otkaži"
                        << "Veltrano Mini Setup";
    QTest::newRow("en") << Language::English << "Erase the memory"
                        << "Cancel"
                        << "Veltrano Mini Setup";
    QTest::newRow("original") << Language::Original << "Format Memory"
                              << "Cancel"
                              << "VeltranoMini Setup";
}

void LanguageTest::switchInstallsTheToolsAndQtsTexts()
{
    QFETCH(Language, language);
    QFETCH(QString, button);
    QFETCH(QString, cancel);
    QFETCH(QString, caption);

    vms::app::LanguageSwitch languages;
    // From another language, so that nothing of it stays behind.
    languages.apply(language == Language::Serbian ? Language::English : Language::Serbian);
    // Applying a different language first and then the wanted one proves that apply replaces the
    // translators it installed before instead of stacking them.
    languages.apply(language);
    QCOMPARE(languages.current(), language);
    // The context and source text must match the form's own, because translate hands back the
    // source text unchanged when nothing matches, and then only the Original row could pass.
    QCOMPARE(QCoreApplication::translate("vms::windows::TfrmMemory", "Format Memory"), button);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QCOMPARE(QCoreApplication::applicationName(), caption);
}

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
