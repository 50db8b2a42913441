#pragma once

#include <cstdint>

#include <QString>

#include "platform/store/hive_file.h"
#include "texts/caption_sets.h"

namespace qv {

// The settings file could not be read and was kept under a new name: the
// line that could not be read (its number and its text) and where the file is
// now, so that the user can mend it and put it back. At start-up the program
// goes on with its defaults; while it runs, with the settings in use, which
// are written to a new file. Both languages: which one the user chose is in
// the file that could not be read.
QString unreadableSettingsText(const platform::UnreadableHive& hive, bool running);

// The desktop has no notification area: the icon and its menu cannot be
// shown, while the reminders still come. In the language of the interface.
extern const MessageText kNoNotificationArea;
MessageBoxTexts noNotificationAreaNotice(Language language);

// A second start found the session's running copy, which did not answer in
// time: the start ends, and says so. Both languages: the settings belong to
// the copy that hangs.
QString unansweredStartText(qint64 holderPid);

}  // namespace qv
