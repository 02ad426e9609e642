/*
 * Implements the dataset's row stream and its edit cycle. Open asks the subclass for a cursor,
 * builds one TField per reported column (a matching rule in the connection's type map may override
 * the type) and fetches the first row. Next and Delete fetch later rows into the same fields, so
 * only one row is ever held. Append and Edit save the current values, Post turns the fields marked
 * assigned into an insert or update statement, and Cancel restores the saved values. Update and
 * delete find the row by its primary key using the values saved before editing, so a changed key
 * still matches the row as it was read.
 */
#include "TDataSet.h"

#include "EUniError.h"
#include "TProviderSession.h"
#include "TUniConnection.h"

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() = default;

void TDataSet::BuildFields()
{
    FFields.clear();
    TUniConnection* conn = DataConnection();
    for (const TColumnInfo& column : FCursor->Columns()) {
        TFieldType type = column.DataType;
        bool ignoreErrors = false;
        // A rule for this provider and native type replaces the type the provider reported and
        // decides whether values that fail to convert read as NULL.
        if (const TDataTypeRule* rule = conn->DataTypeMap().Find(conn->ProviderName(), column.NativeType)) {
            type = rule->FieldType;
            ignoreErrors = rule->IgnoreErrors;
        }
        FFields.push_back(std::make_unique<TField>(this, column, type, ignoreErrors));
    }
}

bool TDataSet::FetchRow()
{
    // The loop relies on Fetch filling FRow in the order of Columns(), which is the order in which
    // BuildFields created the fields. When no row is fetched, the fields keep the last row's
    // values.
    if (!FCursor->Fetch(FRow))
        return false;
    for (int i = 0; i < int(FFields.size()); ++i)
        FFields[i]->LoadValue(FRow[i]);
    // Counts the rows fetched since Open. First and Edit use it to tell an empty result (Eof with
    // 0) from one that was read to its end.
    ++FRowNumber;
    return true;
}

void TDataSet::Open()
{
    if (Active())
        return;
    TUniConnection* conn = DataConnection();
    if (!conn)
        throw EUniError(QStringLiteral("The dataset has no connection"));
    FCursor = OpenCursor();
    BuildFields();
    FRowNumber = 0;
    FState = dsBrowse;
    // If the first row fails to convert, Close drops the cursor and fields so the dataset is not
    // left active and half built. The error then propagates.
    try {
        FEof = !FetchRow();
    } catch (...) {
        Close();
        throw;
    }
}

void TDataSet::Close()
{
    // Pending changes are dropped here without Cancel, so AfterCancel is not called.
    FCursor.reset();
    FFields.clear();
    FRow.clear();
    FSavedValues.clear();
    FState = dsInactive;
    FEof = true;
}

void TDataSet::Next()
{
    // Moving on from a pending insert or edit posts it first. If Post raises, Next raises too and
    // stays on the unsaved row.
    if (FState == dsInsert || FState == dsEdit)
        Post();
    if (!Active() || FEof)
        return;
    if (!FetchRow())
        FEof = true;
}

void TDataSet::First()
{
    // After Open, FRowNumber is 1, or 0 when there are no rows, so an unmoved dataset in browse
    // state is left as it is. Otherwise Close discards any pending change unposted and Open reruns
    // the statement.
    if (!Active() || (FRowNumber <= 1 && FState == dsBrowse))
        return;
    Close();
    Open();
}

TField* TDataSet::FindField(const QString& Name) const
{
    // The comparison ignores case, and with duplicate names the first field wins.
    for (const auto& field : FFields)
        if (field->FieldName().compare(Name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& Name) const
{
    if (TField* field = FindField(Name))
        return *field;
    throw EUniError(QStringLiteral("Field '%1' not found").arg(Name));
}

void TDataSet::CheckEditing(const TField& Field) const
{
    if (FState != dsInsert && FState != dsEdit)
        throw EUniError(QStringLiteral("Dataset not in edit or insert mode"));
    if (Field.ReadOnly())
        throw EUniError(QStringLiteral("Field '%1' cannot be modified").arg(Field.FieldName()));
}

QVector<QVariant> TDataSet::CurrentValues() const
{
    QVector<QVariant> values;
    for (const auto& field : FFields)
        values << field->Value();
    return values;
}

void TDataSet::RestoreValues(const QVector<QVariant>& Values)
{
    // Stops at the shorter list, so an empty saved list leaves the fields as they are. Clearing
    // the assigned flags keeps restored values out of a later Post.
    for (int i = 0; i < int(FFields.size()) && i < Values.size(); ++i) {
        FFields[i]->LoadValue(Values[i]);
        FFields[i]->ResetAssigned();
    }
}

void TDataSet::Append()
{
    if (!Active())
        throw EUniError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (FReadOnly)
        throw EUniError(QStringLiteral("Cannot modify a read-only dataset"));
    if (FState == dsInsert || FState == dsEdit)
        Post();
    // Cancel uses these to return to the row that was current and to whether the stream was
    // already past its end.
    FSavedValues = CurrentValues();
    FSavedEof = FEof;
    for (const auto& field : FFields) {
        // Every field starts unassigned, so the insert names only the columns set afterwards.
        field->LoadValue(QVariant());
        field->ResetAssigned();
    }
    FState = dsInsert;
}

void TDataSet::Edit()
{
    if (!Active())
        throw EUniError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (FReadOnly)
        throw EUniError(QStringLiteral("Cannot modify a read-only dataset"));
    if (FState == dsEdit || FState == dsInsert)
        return;
    // Eof after Next past the last row still has FRowNumber above 0, and the fields still hold the
    // last row, so that row can be edited.
    if (FEof && FRowNumber == 0)
        throw EUniError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    FSavedValues = CurrentValues();
    FSavedEof = FEof;
    for (const auto& field : FFields)
        field->ResetAssigned();
    FState = dsEdit;
}

void TDataSet::Cancel()
{
    if (FState != dsInsert && FState != dsEdit)
        return;
    RestoreValues(FSavedValues);
    FEof = FSavedEof;
    FState = dsBrowse;
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Post()
{
    if (FState != dsInsert && FState != dsEdit)
        throw EUniError(QStringLiteral("Dataset not in edit or insert mode"));
    // BeforePost runs before the required check, so it can fill required fields. Any exception
    // leaves the state and assigned flags unchanged for a retry or Cancel.
    if (BeforePost)
        BeforePost(*this);
    if (const TField* missing = MissingRequiredField())
        throw EUniError(QStringLiteral("Field '%1' must have a value").arg(missing->FieldName()));
    if (FState == dsInsert)
        PostInsert();
    else
        PostEdit();
    for (const auto& field : FFields)
        field->ResetAssigned();
    FState = dsBrowse;
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::PostInsert()
{
    WriteInsert(PendingInsert());
}

const TField* TDataSet::MissingRequiredField() const
{
    for (const auto& field : FFields)
        if (field->Required() && field->IsNull())
            return field.get();
    return nullptr;
}

TDataSet::TInsertRow TDataSet::PendingInsert() const
{
    TProviderSession& session = DataConnection()->Session();
    TInsertRow row;
    for (const auto& field : FFields) {
        if (!field->Assigned())
            continue;
        row.Columns << session.QuoteIdentifier(field->FieldName());
        row.Values << field->Value();
    }
    return row;
}

void TDataSet::WriteInsert(const TInsertRow& Row)
{
    TUniConnection* conn = DataConnection();
    // With no assigned column the row takes all defaults. With columns a and b the statement is
    // "insert into T (a,b) values (?,?)", and the values are bound in the same order.
    const QString sql = Row.Columns.isEmpty()
                            ? QStringLiteral("insert into %1 default values").arg(UpdateTable())
                            : QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(UpdateTable(), Row.Columns.join(QLatin1Char(',')),
                                       QStringList(Row.Columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    conn->PrepareChange();
    conn->Session().Execute(sql, Row.Values);
}

QString TDataSet::KeyCondition(QVector<QVariant>& Params) const
{
    TUniConnection* conn = DataConnection();
    TProviderSession& session = conn->Session();
    const QStringList keys = session.PrimaryKey(UpdateTable());
    if (keys.isEmpty())
        throw EUniError(
            QStringLiteral("The table %1 has no primary key; the row cannot be identified").arg(UpdateTable()));
    QStringList parts;
    for (const QString& key : keys) {
        int index = -1;
        // There is no break, so when two fields share the key's name (ignoring case), the last one
        // is used.
        for (int i = 0; i < int(FFields.size()); ++i)
            if (FFields[i]->FieldName().compare(key, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            throw EUniError(QStringLiteral("The key field '%1' is not part of the dataset").arg(key));
        parts << session.QuoteIdentifier(FFields[index]->FieldName()) + QStringLiteral("=?");
        // The value comes from FSavedValues, taken at Edit or Delete, not the edited value. For
        // keys id and part the condition is "id=? and part=?" (quoted by the dialect), and Params
        // gets the saved id and part.
        Params << FSavedValues.value(index);
    }
    return parts.join(QLatin1String(" and "));
}

void TDataSet::PostEdit()
{
    TUniConnection* conn = DataConnection();
    TProviderSession& session = conn->Session();
    QStringList sets;
    QVector<QVariant> params;
    for (const auto& field : FFields) {
        if (!field->Assigned())
            continue;
        sets << session.QuoteIdentifier(field->FieldName()) + QStringLiteral("=?");
        params << field->Value();
    }
    // With no assigned field nothing runs and no key is needed, yet Post still returns to browse
    // state and calls AfterPost.
    if (sets.isEmpty())
        return;
    QVector<QVariant> keyParams;
    const QString condition = KeyCondition(keyParams);
    // The set values come first and the key values after, matching the order of the placeholders
    // in the statement.
    params << keyParams;
    conn->PrepareChange();
    session.Execute(
        QStringLiteral("update %1 set %2 where %3").arg(UpdateTable(), sets.join(QLatin1Char(',')), condition), params);
}

void TDataSet::Delete()
{
    // A pending insert or edit is refused here rather than posted.
    if (FState != dsBrowse || FEof)
        throw EUniError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (FReadOnly)
        throw EUniError(QStringLiteral("Cannot modify a read-only dataset"));
    if (BeforeDelete)
        BeforeDelete(*this);
    FSavedValues = CurrentValues();
    QVector<QVariant> params;
    const QString condition = KeyCondition(params);
    TUniConnection* conn = DataConnection();
    conn->PrepareChange();
    conn->Session().Execute(QStringLiteral("delete from %1 where %2").arg(UpdateTable(), condition), params);
    // The stream moves on to the next row. When there is none, the fields keep the deleted row's
    // values and Eof becomes true.
    if (!FetchRow())
        FEof = true;
    if (AfterDelete)
        AfterDelete(*this);
}
