#include "TTableStats.h"

bool TRunStats::AllWritten() const
{
    if (Outcome != roFinished)
        return false;
    for (const TTableStats& table : Tables)
        if (!table.Complete())
            return false;
    return true;
}

TTableStats TRunStats::Totals() const
{
    TTableStats sum;
    for (const TTableStats& table : Tables) {
        sum.Expected += table.Expected;
        sum.Read += table.Read;
        sum.Written += table.Written;
        sum.FailedListed += table.FailedListed;
        sum.FailedUnlisted += table.FailedUnlisted;
        sum.PassedOver = sum.PassedOver || table.PassedOver;
        sum.ReadIncomplete = sum.ReadIncomplete || table.ReadIncomplete;
        sum.Cancelled = sum.Cancelled || table.Cancelled;
    }
    return sum;
}
