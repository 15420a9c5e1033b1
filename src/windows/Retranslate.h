#pragma once

// Texts that follow the language. A control keeps the source of each text it
// shows; a language change shows them anew without touching anything else of
// the control (value, check, selection, enabled state).

#include <QObject>
#include <QString>

class QWidget;

namespace vms::windows
{

// Sets `property` of `object` ("text", "title", "toolTip", "windowTitle",
// "placeholderText") to `source` translated in `context`, and keeps the source
// for retranslate().
void keepText(QObject* object, const char* property, const char* context, const char* source);

// The same in the context of `owner`'s class, where lupdate files the
// QT_TR_NOOP texts of its member functions.
void keepText(QObject* object, const char* property, const QObject* owner, const char* source);

// A control of `parent` named `name` (its objectName) whose "text" is
// `source`, kept in the context of `owner`: the windows' captions, built alike.
template <typename Control>
Control* captioned(QWidget* parent, const char* name, const QObject* owner, const char* source)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    keepText(control, "text", owner, source);
    return control;
}

// Stops following the language with `property`; its text stays as it is.
void forgetText(QObject* object, const char* property);

// Shows every kept text of `root` and of the objects under it in the language
// now in force.
void retranslate(QObject* root);

} // namespace vms::windows
