/*
 * Builds one INSERT or UPDATE per row from field values and runs it through the program's
 * transaction handler. Callers add columns with Add, AddIns, AddField or AddInsField, which turn
 * each value into a literal of the connection's dialect. Those calls fill the insert column and
 * value lists and the update set list. Execute then picks insert or update, by the default mode or
 * by an existence query, and runs the statement. A field whose literal cannot be built sets
 * FAbortCommand, so the next Execute writes nothing and resets the flag. SetConnection fixes the
 * dialect and the backslash rule for every later literal.
 */
#include "uSQLUpdIns_Unidac.h"

#include "Exception.h"
#include "TDBSystem.h"
#include "TField.h"
#include "TUniConnection.h"
#include "TUniQuery.h"
#include "TValueConversion.h"
#include "uDBUtils_Unidac.h"
#include "uGetDBFormat_Unidac.h"
#include "utils.h"
#include "uTransactionHandler_UniDAC.h"

using ValueConversion::PlainDateTime;

namespace {

// One program-wide builder; SetSQLUpdIns swaps it and returns the previous one.
TSQLUpdIns* ProgramBuilder = nullptr;

// The formatted value of a field that cannot be read; the row is then not written.
const QString ErrorValue = QStringLiteral("ERROR");

QString NullIfEmpty(const QString& Value)
{
    // Both empty text and the empty quoted literal '' become NULL, so an empty string column,
    // which TextToSQLLiteral writes as '', is stored as NULL.
    return Value.isEmpty() || Value == QLatin1String("''") ? QStringLiteral("NULL") : Value;
}

// Field texts are joined by ";": the values 7 and abc give "7;abc".
QString RowText(const TUniQuery& Query)
{
    QString text;
    for (int i = 0; i < Query.FieldCount(); ++i) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += Query.Fields(i)->AsString();
    }
    return text;
}

} // namespace

TSQLUpdIns* SQLUpdIns()
{
    return ProgramBuilder;
}

TSQLUpdIns* SetSQLUpdIns(TSQLUpdIns* Value)
{
    TSQLUpdIns* previous = ProgramBuilder;
    ProgramBuilder = Value;
    return previous;
}

// The lower clamp is 1 January 1900 and the upper one is Today plus 3650 days. Values outside are
// clamped, not skipped as CopyFieldValue does.
TSQLUpdIns::TSQLUpdIns(const QDate& Today)
    : FMinDate(PlainDateTime(QDate(1900, 1, 1))), FMaxDate(PlainDateTime(Today.addDays(3650)))
{
}

TSQLUpdIns::~TSQLUpdIns() = default;

void TSQLUpdIns::SetConnection(TUniConnection* Value)
{
    FCon = Value;
    FDBProvider = GetDBProviderType(Value);
    // A MySQL server may be told to read backslashes as they are; doubling them then would
    // change every text that holds one.
    FBackslashEscapes = Value && Value->Connected() ? ServerBackslashEscapes(Value, FDBProvider)
                                                    : DBSystem(FDBProvider).BackslashEscapes;
}

void TSQLUpdIns::AddIns(const QString& fld, const QString& val)
{
    const QString value = NullIfEmpty(val);
    // Access column names go in brackets; the set list built by Add keeps the bare name.
    FInsColumns << (FDBProvider == dbpAccess ? QLatin1Char('[') + fld + QLatin1Char(']') : fld);
    FInsValues << value;
}

void TSQLUpdIns::Add(const QString& fld, const QString& val)
{
    const QString value = NullIfEmpty(val);
    AddIns(fld, value);
    if (!FUpd.isEmpty())
        FUpd += QLatin1Char(',');
    FUpd += fld + QLatin1Char('=') + value;
}

void TSQLUpdIns::AddField(const TField& afield)
{
    const QString literal = FieldLiteral(afield);
    // An unreadable field marks the row as aborted and adds nothing. Later fields are still added,
    // but Execute runs no statement for the row.
    if (literal == ErrorValue) {
        FAbortCommand = true;
        return;
    }
    Add(afield.FieldName(), literal);
}

void TSQLUpdIns::AddInsField(const TField& afield)
{
    const QString literal = FieldLiteral(afield);
    if (literal == ErrorValue) {
        FAbortCommand = true;
        return;
    }
    AddIns(afield.FieldName(), literal);
}

QString TSQLUpdIns::TextLiteral(const TField& afield) const
{
    QString text = afield.AsString();
    // RTF text is turned into plain text only when FRichEdit is set.
    if (FRichEdit && IsRtfText(text))
        text = RtfToPlainText(text, FRichEdit);
    return TextToSQLLiteral(FDBProvider, text, FBackslashEscapes);
}

QString TSQLUpdIns::DateLiteral(const TField& afield) const
{
    if (afield.IsNull())
        return QString();
    QDateTime value = afield.AsDateTime();
    // Clamped, not skipped: 1850-03-01 is written as 1900-01-01, and any date past FMaxDate as
    // FMaxDate.
    if (value < FMinDate)
        value = FMinDate;
    else if (value > FMaxDate)
        value = FMaxDate;
    return DateToSQLLiteral(FDBProvider, value);
}

// The empty text stands for NULL (Add and AddIns write it so).
QString TSQLUpdIns::FieldLiteral(const TField& afield) const
{
    try {
        switch (afield.DataType()) {
        case ftString:
        case ftMemo:
        case ftFixedChar:
        case ftWideString:
        case ftFixedWideChar:
        case ftWideMemo: return TextLiteral(afield);
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftByte: return afield.AsString();
        case ftFloat: return SetLastDecimalSeparator(afield.AsString(), QLatin1Char('.'));
        case ftDate:
        case ftTime:
        case ftDateTime: return DateLiteral(afield);
        case ftBoolean: return afield.IsNull() ? QString() : BooleanToSQLLiteral(FDBProvider, afield.AsBoolean());
        case ftCurrency:
        case ftBCD:
            // The canonical value is the exact decimal text with ".", whatever the locale.
            return afield.IsNull() ? QString() : afield.Value().toString();
        case ftBytes:
        case ftVarBytes:
        case ftBlob: return afield.IsNull() ? QString() : BinaryToSQLLiteral(FDBProvider, afield.AsBytes());
        case ftUnknown: return QString();
        }
    } catch (const Exception&) {
        return ErrorValue;
    }
    return QString();
}

namespace {

// Runs Statement through the transaction handler; false with Message when it fails.
bool RunThroughHandler(const QString& Statement, qint64& Rows, QString& Message)
{
    TTransactionHandler* handler = TransactionHandler();
    // Without a handler nothing runs and Message gets a fixed error text; otherwise Rows and the
    // message come from the handler.
    if (!handler) {
        Message = QStringLiteral("Es ist keine Transaktionsverwaltung für SQL-Befehle eingerichtet");
        return false;
    }
    if (handler->DoExecute(Statement, Rows))
        return true;
    Message = handler->MessageText();
    return false;
}

} // namespace

bool TSQLUpdIns::RunStatement(const QString& Statement, qint64& Rows)
{
    // FSQLText keeps the last statement tried, success or not. FErrMsg takes a message only on
    // failure.
    FSQLText = Statement;
    return RunThroughHandler(Statement, Rows, FErrMsg);
}

// Runs a statement without touching FSQLText or FErrMsg; an empty optional means success.
std::optional<QString> TSQLUpdIns::ExecuteThroughHandler(const QString& Statement)
{
    qint64 rows = 0;
    QString message;
    if (RunThroughHandler(Statement, rows, message))
        return std::nullopt;
    return message;
}

QString TSQLUpdIns::InsertStatementOf(const QString& Table, const QStringList& Columns, const QStringList& Values)
{
    return QStringLiteral("insert into ") + Table + QStringLiteral(" (") + Columns.join(u',')
           + QStringLiteral(") values (") + Values.join(u',') + u')';
}

QString TSQLUpdIns::InsertStatement() const
{
    return InsertStatementOf(FTableName, FInsColumns, FInsValues);
}

bool TSQLUpdIns::PlainInsertPending() const
{
    // True only for a plain insert: no abort, at least one column, insert mode, no existence check
    // and no generated ID.
    return !FAbortCommand && !FInsColumns.isEmpty() && FDefMode == uiInsert && FExistCond.isEmpty()
           && FIDField.isEmpty();
}

bool TSQLUpdIns::ExecuteStatement(const QString& Statement)
{
    FErrMsg.clear();
    qint64 rows = 0;
    return RunStatement(Statement, rows);
}

bool TSQLUpdIns::RunInsert()
{
    // With a generated ID, the ID column joins both lists through Add. FNewID is 0 otherwise, so
    // nothing is added.
    if (FNewID > 0)
        Add(FIDField, QString::number(FNewID));
    qint64 rows = 0;
    return RunStatement(InsertStatement(), rows);
}

bool TSQLUpdIns::RunUpdate(qint64& Rows)
{
    Rows = 0;
    // Rows reports how many rows the update touched, which the uiUnknown case uses to tell a match
    // from none.
    return RunStatement(QStringLiteral("update %1 set %2 where %3").arg(FTableName, FUpd, FUpdateCond), Rows);
}

bool TSQLUpdIns::Execute()
{
    // An aborted row runs nothing, and the flag is reset so the next row can run.
    if (FAbortCommand) {
        FAbortCommand = false;
        return false;
    }
    FErrMsg.clear();
    // The guard empties the column, value and set lists on every return past this point, and on a
    // thrown exception too, so the next row starts empty.
    struct TClearLists
    {
        TSQLUpdIns* Owner;
        ~TClearLists()
        {
            Owner->FUpd.clear();
            Owner->FInsColumns.clear();
            Owner->FInsValues.clear();
        }
    } clearLists{this};

    TSQLUpdateMode mode = FDefMode;
    if (!FExistCond.isEmpty())
        mode = ExistingRecord(FExistCond).isEmpty() ? uiInsert : uiUpdate;
    FNewID = 0;
    qint64 rows = 0;
    switch (mode) {
    case uiInsert:
        if (FInsColumns.isEmpty())
            return false;
        if (!FIDField.isEmpty())
            FNewID = GetNewID(FCon, FTableName, FIDField);
        return RunInsert();
    case uiUpdate: return !FUpd.isEmpty() && RunUpdate(rows);
    case uiUnknown:
        // With no mode known, the update is tried first. A match of at least one row fixes the
        // mode to update for later rows; otherwise the row is inserted and the mode becomes
        // insert.
        if (!FUpd.isEmpty() && RunUpdate(rows) && rows > 0) {
            FDefMode = uiUpdate;
            return true;
        }
        if (FInsColumns.isEmpty())
            return false;
        if (!FIDField.isEmpty())
            FNewID = GetNewID(FCon, FTableName, FIDField);
        if (!RunInsert())
            return false;
        FDefMode = uiInsert;
        return true;
    }
    return false;
}

void TSQLUpdIns::Reset()
{
    // Clears the lists and the conditions but keeps FDefMode, FAbortCommand and the connection.
    FUpd.clear();
    FInsColumns.clear();
    FInsValues.clear();
    FExistCond.clear();
    FUpdateCond.clear();
    FIDField.clear();
}

TUniQuery& TSQLUpdIns::OpenExistenceQuery(const QString& ex_cond)
{
    // One read-only query is created on first use and reused. It is closed and pointed at FCon
    // again each time, so a changed connection takes effect.
    if (!FQry)
        FQry = CreateReadOnlyQuery(FCon);
    FQry->Close();
    FQry->SetSQL(ex_cond);
    FQry->SetConnection(FCon);
    FQry->Open();
    return *FQry;
}

QString TSQLUpdIns::ExistingRecord(const QString& ex_cond)
{
    TUniQuery& query = OpenExistenceQuery(ex_cond);
    const QString text = query.Eof() ? QString() : RowText(query);
    query.Close();
    return text;
}

void TSQLUpdIns::ExistingRecords(const QString& ex_cond, QStringList& slRes)
{
    // slRes is emptied first, then receives one text per result row.
    slRes.clear();
    TUniQuery& query = OpenExistenceQuery(ex_cond);
    while (!query.Eof()) {
        slRes << RowText(query);
        query.Next();
    }
    query.Close();
}
