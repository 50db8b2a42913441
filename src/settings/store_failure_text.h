#pragma once

#include <QString>

#include "platform/store/registry_file_io.h"

namespace qv {

// What the user is told about a settings file that the store could not read
// or write: the file or folder at fault and what is wrong with it, in English
// and then in Russian (which language the user chose may be in that very
// file). Empty when nothing more than the failure itself is known.
QString storeFailureReason(const platform::FileFailure& failure);

// The error box of a failed write: "Failed to set data for 'name'", then
// why, and that nothing of the change was kept.
QString failedToSetDataText(const QString& valueName, const platform::FileFailure& failure);

// The notice of a settings file that could not be read at start-up: why, and
// that the program runs on its defaults and writes nothing over the file.
QString settingsNotReadText(const QString& hivePath, const platform::FileFailure& failure);

}  // namespace qv
