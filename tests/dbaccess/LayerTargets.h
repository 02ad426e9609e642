#pragma once

#include "TFieldType.h"
#include "TUniConnection.h"

#include <functional>
#include <optional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A column as the layer is to describe it; a Size of 0 and an unset Required are not compared.
struct TExpectedColumn
{
    const char* Name;
    TFieldType Type;
    int Size = 0;
    std::optional<bool> Required;
};

// The table the reading behaviours read. On a target that writes it is the suite's table "T",
// into which each behaviour first writes the rows it reads; the parts about rows then describe
// those rows' columns only. On a read-only target it is a table of its file, described in full.
struct TKnownTable
{
    QString Name;
    std::vector<TExpectedColumn> Columns; // every column, in order
    QStringList PrimaryKey;
    // Rows are read ordered by OrderBy (unique values); Shown is a further column of each row.
    QString OrderBy;
    QString Shown;
    QList<QPair<QVariant, QString>> Rows; // OrderBy value and the text of Shown, in order
    // The OrderBy value of a row whose NullFields are NULL; null when the file holds no NULL.
    QVariant NullRow;
    QStringList NullFields;
    // A data type map rule for the native type RuleType makes RuleField a field of RuleFieldType;
    // in the first row it then holds RuleValue.
    QString RuleType;
    QString RuleField;
    TFieldType RuleFieldType = ftUnknown;
    int RuleValue = 0;
};

// Statements the behaviours get wrong on purpose.
enum TMistake {
    mkSyntax,        // "selec * fron T"
    mkMissingTable,  // "select * from NoSuchTable"
    mkDuplicateKey,  // a second row with ID 1 in T
    mkNullRequired,  // a row of T without a Name
    mkExistingTable, // "create table T (ID integer)" while T exists
};

// What the database answers: its own message and its native error code.
struct TDatabaseAnswer
{
    QString Message;
    int Code = 0;
};

// A database system the layer's behaviour suite runs on, and what it can do here.
struct TLayerTarget
{
    QString Name; // also the last part of the test names
    // Why the system cannot be reached on this machine at all; empty when it can.
    QString Unavailable;
    // Why the system takes no changes here; empty when it does. Writing behaviours are skipped then.
    QString ReadOnly;
    // Configures Conn for a fresh, empty database (or a fresh copy of a file); false with a reason
    // when that is not possible here.
    std::function<bool(TUniConnection& Conn, QString& Why)> Setup;
    // Where the system writes: DDL of the table "T" with one column of each kind:
    // ID (integer key), Name (text 50, required), Note (memo), Big (64-bit), F (double),
    // Amount (decimal 10,4), D (date), DT (date-time), Flag (boolean), Pic (binary), Small (16-bit).
    QString CreateTable;
    TKnownTable Table;
    // The answer to a mistake on the connection Conn (connected, as the behaviour left it).
    std::function<TDatabaseAnswer(TMistake Mistake, TUniConnection& Conn)> Answer;

    bool Writes() const { return ReadOnly.isEmpty(); }
};

// SQLite, MariaDB, Firebird, SQL Server and the two Access files of the shared fixtures. The
// temporary folders for SQLite files and Access copies live as long as the process.
const std::vector<TLayerTarget>& LayerTargets();

// The tables of the two Access fixture files.
const TKnownTable& DateTestTable();   // DateTestDatabase.mdb
const TKnownTable& AssetItemsTable(); // ASampleDatabase.accdb
