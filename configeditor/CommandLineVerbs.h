#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <optional>

// Runs the configuration editor's command line when it asks for no window; none of it needs a
// display:
//   --help, -h  writes the usage to Out; exit code 0.
//   --encrypt   reads one line of clear text (UTF-8) from In, writes its enciphered form and a
//               newline; input that is no UTF-8 is refused with a message on Err, exit code 1.
//   --decrypt   reads one enciphered line from In, writes its clear text and a newline; "???" and
//               exit code 1 when it does not decipher.
//   --show FILE writes what the connector reads from the configuration file FILE, without
//               connecting: the lines DBFormat, DBProviderType (member name), Server, Port, Database,
//               Username, Password, Direct (0 or 1) and Schema, each "Name=Value". Password is empty
//               without a password, "???" when it does not decipher, else "(set)", never the clear
//               text. A file that is missing, unreadable, empty or without the section gets a
//               message on Err naming it, nothing on Out, exit code 1.
// Any other argument starting with "-", a verb that is not the first argument, a verb with
// arguments it does not take, or more than one file name: a message and the usage on Err, exit
// code 2. Args are the program's arguments without the program name; Out and Err are written as
// UTF-8. Returns the process exit code, or std::nullopt when the window is to open (no arguments,
// or the name of a configuration file to open in it).
std::optional<int> RunCommandLineVerb(const QStringList& Args, QIODevice& In, QTextStream& Out, QTextStream& Err);

// The usage text, German, ending with a newline.
QString CommandLineUsage();
