#pragma once

#include <QList>

// The rows waiting in a batch, in the order they came, and how many one statement takes.
template <typename TRowType>
class TBatchRows
{
public:
    int Count() const { return int(FRows.size()); }
    const TRowType& Row(int Index) const { return FRows[Index]; }
    // The most rows one statement takes.
    int MaxRows() const { return FMaxRows; }

protected:
    explicit TBatchRows(int MaxRows) : FMaxRows(MaxRows) {}

    QList<TRowType> FRows;
    int FMaxRows;
};
