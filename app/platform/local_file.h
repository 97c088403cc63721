#pragma once
// Local files the user picked, checked before anything opens them: a FIFO, a device or a socket
// can block a read forever or never end, so only regular files are read.

#include <QString>
#include <memory>

class QFile;

namespace platform {

// True when the path names something that exists and is not a regular file (a FIFO, a device,
// a socket, a folder). Looks at the file without opening it, so it never blocks. A missing path
// is not refused here: it is shown as unavailable and fails when it is read.
[[nodiscard]] bool isIrregularFile(const QString &path);

// The file opened for reading, or nothing when it is missing, unreadable or not a regular file.
// Opening never waits for a writer, even when the path was swapped for a FIFO after a check.
[[nodiscard]] std::unique_ptr<QFile> openRegularFile(const QString &path);

} // namespace platform
