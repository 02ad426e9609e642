/*
 * Keeps identifier mappings in memory. Add stores each entry with the position of its table in a
 * name list that ignores letter case. Look-ups scan the entries in the order they were added. A
 * file-level pointer holds the program's mapper, which SetIDMapper swaps.
 */
#include "uIDMapper.h"

TIDMapper::TIDMapper() = default;

TIDMapper::~TIDMapper() = default;

void TIDMapper::Add(const QString& tbl, int src_id, int dst_id)
{
    int index = IndexOfTable(tbl);
    if (index < 0) {
        FTableNames.append(tbl);
        // The new name was appended last, so its position is the list's size minus one.
        index = int(FTableNames.size()) - 1;
    }
    FIDMapData.push_back(std::make_unique<TIDMapInfo>(index, src_id, dst_id));
}

int TIDMapper::DstIDfromSrcID(const QString& tbl, int src_id) const
{
    // A table never added has position -1, which no entry holds.
    const int index = IndexOfTable(tbl);
    for (const auto& info : FIDMapData)
        if (info->TableIndex() == index && info->SrcID() == src_id)
            return info->DstID();
    return -1;
}

int TIDMapper::SrcIDfromDstID(const QString& tbl, int dst_id) const
{
    const int index = IndexOfTable(tbl);
    // Passes over the entries in the order they were added, so a repeated identifier answers with
    // its earliest entry.
    for (const auto& info : FIDMapData)
        if (info->TableIndex() == index && info->DstID() == dst_id)
            return info->SrcID();
    return -1;
}

int TIDMapper::IndexOfTable(const QString& tbl) const
{
    for (int index = 0; index < FTableNames.size(); ++index)
        if (FTableNames[index].compare(tbl, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

void TIDMapper::Clear()
{
    FTableNames.clear();
    FIDMapData.clear();
}

QStringList TIDMapper::Entries() const
{
    QStringList entries;
    for (const auto& info : FIDMapData)
        entries << QStringLiteral("%1: %2 -> %3")
                       .arg(FTableNames[info->TableIndex()])
                       .arg(info->SrcID())
                       .arg(info->DstID());
    return entries;
}

namespace {
TIDMapper* ProgramMapper = nullptr;
} // namespace

TIDMapper* IDMapper()
{
    return ProgramMapper;
}

TIDMapper* SetIDMapper(TIDMapper* Value)
{
    // Returning the mapper it replaces lets the caller put it back later.
    TIDMapper* previous = ProgramMapper;
    ProgramMapper = Value;
    return previous;
}
