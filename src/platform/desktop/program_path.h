#pragma once

#include <QByteArray>
#include <QString>

namespace qv::platform {

// A path is bytes to the file system, and a folder's name need not be valid
// in the local encoding (UTF-8): such a name does not survive a QString, so
// a file beside the program would not be found by its decoded name.
//
// A path through which the file at `path` (absolute, as the file system
// spells it) opens: its decoded name where that encodes back to the same
// bytes; otherwise the file's folder is opened and kept open for the life of
// the process, and the path goes through it (/proc/self/fd/N/name), so that
// the files beside it open by a name that is valid text.
QString openablePath(const QByteArray& path);

// The running program's full path, as openablePath gives it: the files
// beside the program (the video, the help documents) open through its folder.
QString programPath();

}  // namespace qv::platform
