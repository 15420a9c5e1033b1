/*
 * Implements the Dialogs interface for tests by registering itself through setDialogs while alive
 * and recording each call instead of showing anything. information, warning, error and
 * unsavedChanges append a Message and then call shown, so whileShown can act while the box would
 * be open; confirm records without calling it. Confirmations, unsaved-changes prompts and file
 * dialogs take their answers from the front of per-kind queues, so a test scripts several prompts
 * in the order they will be asked. Each file dialog also logs the options it was given.
 */
#pragma once

// A Dialogs stand-in for tests: records every message, answers confirmations
// and file dialogs as scripted, and never blocks.

#include "windows/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>

class ScriptedDialogs final : public vms::windows::Dialogs
{
public:
    // The destructor resets the registration to null, so the object must outlive every window call
    // the test triggers.
    ScriptedDialogs() { vms::windows::setDialogs(this); }
    ~ScriptedDialogs() override { vms::windows::setDialogs(nullptr); }

    // A copy's destructor would clear the registration while the original is still receiving
    // calls.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    struct Message {
        QString kind; // "information", "warning", "error", "confirm", "confirm warning"
        QString text;
        QString title;
        Button defaultButton = Button::Yes; // of a confirmation
    };

    std::vector<Message> messages;
    std::deque<bool> confirmAnswers;    // empty: answers No
    std::deque<QString> saveNames;      // empty: cancels
    std::deque<Unsaved> unsavedAnswers; // empty: Otkaži
    std::vector<SaveOptions> saveRequests;
    std::deque<QString> openNames; // empty: cancels
    std::vector<OpenOptions> openRequests;
    // Runs while a message is "open", as a modal box would run its own loop.
    std::function<void(const Message&)> whileShown;

    // Runs after the push, so whileShown always receives the newest record through
    // messages.back(); with no callback set it does nothing.
    void shown()
    {
        if (whileShown)
            whileShown(messages.back());
    }

    // Kind and text must both match exactly; e.g. two equal errors plus a warning with the same
    // text count 2 for "error".
    int count(const QString& kind, const QString& text) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += (m.kind == kind && m.text == text) ? 1 : 0;
        return n;
    }

    void information(QWidget*, const QString& text) override
    {
        messages.push_back({QStringLiteral("information"), text, {}});
        shown();
    }
    void warning(QWidget*, const QString& text, bool) override
    {
        messages.push_back({QStringLiteral("warning"), text, {}});
        shown();
    }
    void error(QWidget*, const QString& text) override
    {
        messages.push_back({QStringLiteral("error"), text, {}});
        shown();
    }
    bool confirm(QWidget*, const QString& text, const QString& title, Icon icon,
                 Button defaultButton) override
    {
        messages.push_back(
            {icon == Icon::Warning ? QStringLiteral("confirm warning") : QStringLiteral("confirm"),
             text, title, defaultButton});
        // Answers are taken front first: queued {false, true} gives No to the first confirmation
        // and Yes to the second.
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    Unsaved unsavedChanges(QWidget*, const QString& text) override
    {
        messages.push_back({QStringLiteral("unsaved"), text, {}});
        shown();
        if (unsavedAnswers.empty())
            return Unsaved::Cancel;
        const Unsaved answer = unsavedAnswers.front();
        unsavedAnswers.pop_front();
        return answer;
    }
    QString saveFileName(QWidget*, const SaveOptions& options) override
    {
        // The request is logged before the answer is taken, so even a cancelled dialog leaves its
        // options for the test to check.
        saveRequests.push_back(options);
        if (saveNames.empty())
            return {};
        QString name = saveNames.front();
        saveNames.pop_front();
        return name;
    }
    QString openFileName(QWidget*, const OpenOptions& options) override
    {
        openRequests.push_back(options);
        if (openNames.empty())
            return {};
        QString name = openNames.front();
        openNames.pop_front();
        return name;
    }
};
