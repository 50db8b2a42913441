#pragma once

#include <QString>

namespace qv {

// The settings file could not be read and was kept under a new name; the
// program goes on with its defaults. Both languages: which one the user
// chose is in the file that could not be read.
QString unreadableSettingsText(const QString& original, const QString& movedTo);

}  // namespace qv
