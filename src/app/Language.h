#pragma once

// The language the windows speak: chosen at start from the system's
// languages or --lang, switched from the main window's menu, and remembered
// for the next start (the one setting the tool keeps).

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMainWindow;
class QAction;
class QActionGroup;
class QMenu;
class QTranslator;

namespace vms::app
{

enum class Language {
    Serbian,  // "sr"
    English,  // "en"
    Original, // the texts as written in the sources, no translation
};

// "sr", "en", "original"; nothing for anything else.
std::optional<Language> parseLanguage(const QString& name);
QString languageName(Language language);

// The first of the user's languages the tool has: Serbian, Croatian, Bosnian
// and Montenegrin read Serbian; English reads English; others are passed
// over; English when none is left.
Language languageFor(const QStringList& uiLanguages);

// The choice remembered from the last run, if any.
std::optional<Language> rememberedLanguage();
void rememberLanguage(Language language);

// Installs the translations of one language into the application, Qt's own
// where Qt has them; every window is told through QEvent::LanguageChange.
class LanguageSwitch
{
public:
    LanguageSwitch();
    ~LanguageSwitch();
    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;

    void apply(Language language);
    Language current() const { return m_current; }

private:
    void removeAll();

    Language m_current = Language::Original;
    std::unique_ptr<QTranslator> m_tool;
    std::unique_ptr<QTranslator> m_qt;
};

// The menu "Jezik / Language" of the main window.
class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    // `languages` must outlive the menu; the menu goes into `window`'s menu bar.
    LanguageMenu(QMainWindow& window, LanguageSwitch& languages);

    QMenu* menu = nullptr;
    QAction* actSerbian = nullptr;
    QAction* actEnglish = nullptr;
    QAction* actOriginal = nullptr;

private:
    void choose(Language language);

    LanguageSwitch& m_languages;
};

} // namespace vms::app
