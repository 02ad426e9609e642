#pragma once

#include <QByteArray>
#include <QString>

// The bytes of an INI file, read once and in one go, so that a pipe or a named pipe is read as a
// file is and every value comes from the same reading.
struct TIniFileBytes
{
    enum TStatus {
        Read,       // Bytes hold the whole file (possibly none).
        Missing,    // no file of that name
        Unreadable, // a folder, no permission, or a read error
        TooLarge,   // more than MaxSize bytes; Bytes are empty
    };

    // Far more than any INI file holds; stops an endless device such as /dev/zero.
    static constexpr qsizetype MaxSize = 16 * 1024 * 1024;

    TStatus Status = Missing;
    QByteArray Bytes;

    static TIniFileBytes ReadFrom(const QString& FileName);
};
