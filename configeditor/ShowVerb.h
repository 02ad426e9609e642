#pragma once

#include <QString>
#include <QTextStream>

// The verb --show: reads FileName once, from its bytes, and writes what the connector makes of it
// to Out, or a message naming the file to Err. Returns the exit code, 0 or 1.
int ShowConfiguration(const QString& FileName, QTextStream& Out, QTextStream& Err);

// Writes Text and a newline as UTF-8 and flushes.
void WriteUtf8Line(QTextStream& Stream, const QString& Text);
