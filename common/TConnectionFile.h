#pragma once

#include "TDBProviderType.h"

#include <QString>

class TIniSnapshot;

// A connection configuration file (.kdbcfg): the INI section "Kladdeconnection" with the keys
// ProviderName (the format key), ProviderType (the format the editor showed, "MARIADB" for
// MySQL), Database, Server, Port, Username, Password (enciphered), Direct (1 or 0) and Schema.
// This is the one place that knows the section and its keys.

// The values of the section as a file holds them.
struct TConnectionFileValues
{
    // Upper-cased as read.
    QString ProviderName;
    // Upper-cased; empty when the file names none.
    QString ProviderType;
    QString Database;
    QString Server;
    // The text of the port; "0" when the file names none.
    QString Port;
    QString Username;
    // Enciphered, as stored; empty when there is none.
    QString Password;
    bool Direct = false;
    QString Schema;

    // The port as a number, as the profile functions read one; 0 when it is no number.
    int PortNumber() const;
    // The system of ProviderName.
    TDBProviderType ProviderTypeOfName() const;
};

// Reads the section of FileName once. A missing file, section or key gives the defaults.
TConnectionFileValues ReadConnectionFile(const QString& FileName);
// The same from a file read beforehand.
TConnectionFileValues ReadConnectionFile(const TIniSnapshot& Ini);
// True when the file holds the section with at least one key.
bool HoldsConnectionSection(const TIniSnapshot& Ini);

// Replaces the section of FileName (other sections stay) by the keys the system of
// Values.ProviderName uses: ProviderName and ProviderType always; for a file database Database,
// and Direct for SQLite; for a server Server, Port, Database, Username, Password, Direct and, for
// SQL Server, Schema. Throws EIniFileException when the file cannot be written.
void WriteConnectionFile(const QString& FileName, const TConnectionFileValues& Values);
