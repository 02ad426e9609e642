#pragma once

#include <QString>

// Reads the Access file AccessPath into the new SQLite file CopyPath (as ImportAccessFile does)
// in the reader program kladde-accessread beside the running program. A damaged file can end or
// stall only that process: when it crashes, runs out of its memory or makes no progress for
// StallSeconds, it is ended and EUniError "Access-Datei kann nicht gelesen werden: <path>:
// <reason>" raised. The reader's own failures arrive with their message and error code.
void ReadAccessFileCopy(const QString& AccessPath, const QString& CopyPath);

// Seconds without progress after which the reader is taken to be stuck.
inline constexpr int StallSeconds = 10;
