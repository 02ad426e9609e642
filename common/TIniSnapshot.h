#pragma once

#include "TIniDocument.h"

#include <QString>

// The values of an INI file as it stands when the snapshot is taken: the file is read once, and
// every value is read from that reading by the rules of TIniFile (missing file, section or key
// give Default; blanks and one pair of enclosing quotes removed; at most 2047 characters). A file
// that cannot be read, or is larger than TIniFileBytes::MaxSize, reads as a missing one.
class TIniSnapshot
{
public:
    explicit TIniSnapshot(const QString& FileName);
    // The values of the file's bytes, read beforehand.
    static TIniSnapshot FromBytes(const QByteArray& Bytes);

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;

private:
    explicit TIniSnapshot(TIniDocument Document);

    TIniDocument FDocument;
};
