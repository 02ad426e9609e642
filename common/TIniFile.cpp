/*
 * Implements TIniFile by sending each read to a fresh TIniSnapshot of the file and each write
 * through a load, edit and save cycle on a TIniDocument. A write first calls LoadForChange, which
 * stops when an existing file cannot be read. It then makes one or more document edits and ends
 * with Save, which writes the whole text through QSaveFile. Only the file name is kept between
 * calls, so every call sees the file as it stands at that moment.
 */
#include "TIniFile.h"

#include "TIniDocument.h"
#include "TIniFileBytes.h"
#include "TIniSnapshot.h"

#include <QSaveFile>

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName)
{
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    // Each read parses the file again, so two reads in a row can see different contents if another
    // writer changes the file in between.
    return TIniSnapshot(FFileName).ReadString(Section, Ident, Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return TIniSnapshot(FFileName).ReadInteger(Section, Ident, Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return TIniSnapshot(FFileName).ReadBool(Section, Ident, Default);
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    TIniDocument document = LoadForChange();
    document.SetValue(Section, Ident, Value);
    Save(document);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    // QString::number writes plain decimal, so -5 is stored as "-5", a form ReadInteger accepts
    // with its optional sign.
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& Section)
{
    TIniDocument document = LoadForChange();
    document.EraseSection(Section);
    Save(document);
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return TIniSnapshot(FFileName).SectionExists(Section);
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    return TIniSnapshot(FFileName).ValueExists(Section, Ident);
}

void TIniFile::ReplaceSection(const QString& Section, const QList<QPair<QString, QString>>& Keys)
{
    TIniDocument document = LoadForChange();
    // Erasing removes every header of that name, so the first SetValue finds no section and
    // appends a new one at the end. Each later call adds after the last key, which keeps the order
    // of Keys. A repeated ident overwrites its earlier line, and an empty Keys just removes the
    // section.
    document.EraseSection(Section);
    for (const auto& [ident, value] : Keys)
        document.SetValue(Section, ident, value);
    Save(document);
}

TIniDocument TIniFile::LoadForChange() const
{
    const TIniFileBytes file = TIniFileBytes::ReadFrom(FFileName);
    // A file that is there but cannot be read would be replaced by its new lines alone.
    if (file.Status != TIniFileBytes::Read && file.Status != TIniFileBytes::Missing)
        throw EIniFileException(QStringLiteral("In %1 kann nicht geschrieben werden").arg(FFileName));
    // A Missing status comes with empty Bytes, which give an empty Windows-1252 document, so the
    // first write creates the file.
    return TIniDocument::FromBytes(file.Bytes);
}

void TIniFile::Save(const TIniDocument& Document)
{
    const QByteArray bytes = Document.ToBytes();
    QSaveFile file(FFileName);
    // A folder that allows no new files still lets an existing file be overwritten in place.
    file.setDirectWriteFallback(true);
    // A short write counts as a failure, just like a failed open or a failed commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EIniFileException(QStringLiteral("In %1 kann nicht geschrieben werden").arg(FFileName));
}
