#pragma once

// What the file dialogs of all windows share: the folder each kind of file
// was last chosen in, and the settings files' filter.

#include <QString>

namespace vms::windows
{

enum class FileKind { Settings, MemoryImage, Trend, History };

// The folder a file of `kind` was last chosen in during this run; before
// that, where any file dialog starts (fileFolder()).
QString lastFolder(FileKind kind);
// Remembers the folder of `fileName` for the next dialog of `kind`.
void rememberFolder(FileKind kind, const QString& fileName);

// Settings files under either name the tool and its users give them
// (kotlarnica.vmset.json, kotlarnica.json), and any file.
QString settingsFileFilter();

// A name safe in every file system, made of `text` from a unit (a serial
// number): characters other than letters, digits, '-' and '_' become '_'.
QString fileNamePart(const QString& text);

} // namespace vms::windows
