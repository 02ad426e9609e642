#include "TIniFileBytes.h"

#include <QFile>
#include <QFileInfo>

TIniFileBytes TIniFileBytes::ReadFrom(const QString& FileName)
{
    TIniFileBytes result;
    const QFileInfo info(FileName);
    // A dangling symbolic link counts as missing, as the file it names is.
    if (!info.exists()) {
        result.Status = Missing;
        return result;
    }
    QFile file(FileName);
    if (info.isDir() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.Status = Unreadable;
        return result;
    }
    // Read in pieces until the end: a pipe has no size to ask for beforehand.
    constexpr qsizetype PieceSize = 64 * 1024;
    for (;;) {
        const QByteArray piece = file.read(PieceSize);
        if (piece.isEmpty()) {
            result.Status = file.error() == QFileDevice::NoError ? Read : Unreadable;
            break;
        }
        if (result.Bytes.size() + piece.size() > MaxSize) {
            result.Status = TooLarge;
            break;
        }
        result.Bytes += piece;
    }
    if (result.Status != Read)
        result.Bytes.clear();
    return result;
}
