#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Lets GoogleTest print Qt texts and lists of texts readably in its failure messages.

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

inline void PrintTo(const QStringList& List, std::ostream* Out)
{
    *Out << '{';
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (i > 0)
            *Out << ", ";
        PrintTo(List[i], Out);
    }
    *Out << '}';
}
