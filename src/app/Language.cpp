/*
 * Maps language names and system locale tags to the three Language values, keeps the user's choice
 * in the settings, and installs the matching Qt translators. LanguageSwitch owns at most one Qt
 * translator and one tool translator at a time, and apply() removes both before loading a new
 * pair, so translations never stack. LanguageMenu builds checkable actions that exclude one
 * another, and each trigger goes through choose(). That call applies a changed language and then
 * writes it to the settings, where rememberedLanguage() finds it at the next start.
 */
#include "app/Language.h"

#include <QActionGroup>
#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTranslator>

namespace vms::app
{
namespace
{

// Where the language is kept between runs: the one setting of the tool.
QSettings settings()
{
    // A new QSettings object on each call; rememberLanguage writes through its own copy, and
    // QSettings saves pending changes when that copy is destroyed.
    return QSettings(QSettings::UserScope, QStringLiteral("Veltrano"),
                     QStringLiteral("veltrano-mini-setup"));
}

// The same key for reading and writing, so a value stored by rememberLanguage is the one
// rememberedLanguage parses.
const char* const kLanguageKey = "language";

} // namespace

// The match is exact and case-sensitive: "SR" or " en" gives nothing, which main reports as a bad
// --lang and rememberedLanguage treats as no stored choice.
std::optional<Language> parseLanguage(const QString& name)
{
    if (name == QLatin1String("sr"))
        return Language::Serbian;
    if (name == QLatin1String("en"))
        return Language::English;
    if (name == QLatin1String("original"))
        return Language::Original;
    return std::nullopt;
}

// The reverse of parseLanguage. The names double as the suffixes of the translation files that
// apply() loads: English gives "en", so "qtbase_en" and "veltrano-mini_en".
QString languageName(Language language)
{
    switch (language) {
    case Language::Serbian:
        return QStringLiteral("sr");
    case Language::English:
        return QStringLiteral("en");
    case Language::Original:
        // Original leaves the switch and reaches the final return, which also serves any value
        // outside the enumerators.
        break;
    }
    return QStringLiteral("original");
}

Language languageFor(const QStringList& uiLanguages)
{
    // The tags are tried in the user's order, so the first supported one wins: for ["de-DE",
    // "hr-HR", "en-US"], "de" is skipped and "hr" gives Serbian. Cutting at '-', '_' and '.' in
    // turn takes "sr_RS.UTF-8" to "sr".
    for (const QString& tag : uiLanguages) {
        // "sr-Latn-RS", "hr_HR", "bs", "cnr-ME": the language is the first part.
        const QString code = tag.section(QLatin1Char('-'), 0, 0)
                                 .section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .toLower();
        if (code == QLatin1String("sr") || code == QLatin1String("hr") ||
            code == QLatin1String("bs") || code == QLatin1String("sh") ||
            code == QLatin1String("cnr") || code == QLatin1String("me"))
            return Language::Serbian;
        if (code == QLatin1String("en"))
            return Language::English;
    }
    // No tag matched, and an empty list matches nothing either.
    return Language::English;
}

std::optional<Language> rememberedLanguage()
{
    // A missing or unrecognised stored value parses to nothing, so the caller falls back to the
    // system languages.
    return parseLanguage(settings().value(QLatin1String(kLanguageKey)).toString());
}

void rememberLanguage(Language language)
{
    QSettings kept = settings();
    kept.setValue(QLatin1String(kLanguageKey), languageName(language));
}

LanguageSwitch::LanguageSwitch() = default;

LanguageSwitch::~LanguageSwitch()
{
    // Removes the translators from the application before the unique_ptrs delete them, so the
    // application is never left holding a deleted translator.
    removeAll();
}

void LanguageSwitch::removeAll()
{
    for (auto* translator : {&m_tool, &m_qt}) {
        // A null pointer means that translator was never installed, because its load failed or
        // Original was chosen, so there is nothing to remove.
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
}

void LanguageSwitch::apply(Language language)
{
    // Clears the old language first, so the new translations replace it rather than layer over it.
    removeAll();
    // Recorded even for Original and even when no file loads, so current() reports the language
    // that was asked for.
    m_current = language;
    if (language != Language::Original) {
        const QString name = languageName(language);
        // Qt's own dialogs: Qt's translation where the system has it
        // (Debian ships English, not Serbian), else the tool's own.
        auto qt = std::make_unique<QTranslator>();
        // The system's Qt translations are tried first, then the copy in the resources. If both
        // fail, the translator is dropped and Qt's dialogs keep their built-in texts.
        if (qt->load(QStringLiteral("qtbase_") + name,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            qt->load(QStringLiteral(":/i18n/qtbase_") + name))
            QCoreApplication::installTranslator((m_qt = std::move(qt)).get());
        auto tool = std::make_unique<QTranslator>();
        // The tool's translation comes only from the resources. If it fails to load, m_tool stays
        // null and the windows show the texts as written in the sources.
        if (tool->load(QStringLiteral(":/i18n/veltrano-mini_") + name))
            QCoreApplication::installTranslator((m_tool = std::move(tool)).get());
    }
    // The message boxes' title; the original tool calls itself so there.
    QApplication::setApplicationName(
        QCoreApplication::translate("vms::app::LanguageSwitch", "VeltranoMini Setup"));
}

// The window is the QObject parent, so the window deletes this menu.
LanguageMenu::LanguageMenu(QMainWindow& window, LanguageSwitch& languages)
    : QObject(&window), m_languages(languages)
{
    // In both languages, so that whoever reads neither finds the way back.
    menu = window.menuBar()->addMenu(QStringLiteral("Jezik / Language"));
    menu->setObjectName(QStringLiteral("mnuLanguage"));
    // The group is parented to this object, and a QActionGroup is exclusive by default, so
    // checking one language unchecks the others.
    auto* group = new QActionGroup(this);
    auto item = [this, group](const char* name, const QString& text, Language language) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        // The initial check comes from m_languages, so apply() must have run before the menu is
        // built; main calls it first.
        action->setChecked(m_languages.current() == language);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] { choose(language); });
        return action;
    };
    // Each language named in itself.
    actSerbian = item("actSerbian", QStringLiteral("Srpski"), Language::Serbian);
    actEnglish = item("actEnglish", QStringLiteral("English"), Language::English);
    actOriginal = item("actOriginal", QStringLiteral("Izvorni tekstovi / Original texts"),
                       Language::Original);
}

void LanguageMenu::choose(Language language)
{
    // Choosing the language already in force skips the reload but is still written to the
    // settings. For example, a start with --lang en followed by choosing English stores "en".
    if (m_languages.current() != language)
        m_languages.apply(language);
    rememberLanguage(language);
}

} // namespace vms::app
