/*
 * Keeps the source of each text a control shows so that it can follow the language. The source is
 * stored as a map in a dynamic property of the object, from property name to its translation
 * context and source text. retranslate walks an object and its descendants and sets each kept text
 * anew; a device button's tooltip goes through setOwnToolTip rather than being set directly.
 */
#include "windows/Retranslate.h"

#include "windows/Controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QVariantMap>

namespace vms::windows
{
namespace
{

// The dynamic property holding the map from property name to the pair of context and source.
const char* const kKept = "vmsKeptTexts";

void show(QObject* object, const QByteArray& property, const QString& text)
{
    // A device button's tip gives way to the reason it is disabled; that
    // reason is shown again with the new own tip behind it.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button != nullptr && property == "toolTip" && isDeviceButton(button)) {
        setOwnToolTip(button, text);
        return;
    }
    object->setProperty(property.constData(), text);
}

void showKept(QObject* object)
{
    const QVariantMap kept = object->property(kKept).toMap();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const QStringList source = it.value().toStringList();
        // An entry that is not exactly a context and a source is skipped.
        if (source.size() != 2)
            continue;
        const QByteArray context = source[0].toUtf8();
        const QByteArray text = source[1].toUtf8();
        show(object, it.key().toUtf8(),
             QCoreApplication::translate(context.constData(), text.constData()));
    }
    // The button's own tip is set again so that the tip it shows is rebuilt.
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && isDeviceButton(button))
        setOwnToolTip(button, ownToolTip(button));
}

} // namespace

void keepText(QObject* object, const char* property, const char* context, const char* source)
{
    QVariantMap kept = object->property(kKept).toMap();
    // The map is keyed by property, so keeping the same property again replaces its earlier
    // source.
    kept.insert(QString::fromLatin1(property),
                QStringList{QString::fromUtf8(context), QString::fromUtf8(source)});
    object->setProperty(kKept, kept);
    show(object, property, QCoreApplication::translate(context, source));
}

void keepText(QObject* object, const char* property, const QObject* owner, const char* source)
{
    // className() gives the owner's most derived class, the context under which its texts are
    // filed.
    keepText(object, property, owner->metaObject()->className(), source);
}

void forgetText(QObject* object, const char* property)
{
    QVariantMap kept = object->property(kKept).toMap();
    // The property is written back only when an entry was actually removed.
    if (kept.remove(QString::fromLatin1(property)) > 0)
        object->setProperty(kKept, kept);
}

void retranslate(QObject* root)
{
    showKept(root);
    // findChildren searches recursively by default, so this reaches every descendant, not only the
    // direct children.
    for (QObject* object : root->findChildren<QObject*>())
        showKept(object);
}

} // namespace vms::windows
