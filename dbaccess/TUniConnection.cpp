/*
 * Keeps the settings of one database connection, turns them into and back from a "Name=Value;..."
 * text, and owns the provider session that Connect builds from them. Session, ExecSQL and
 * GetTableNames connect on demand, so any call that needs the database may first run BeforeConnect
 * and OnLogin. FInTransaction records whether a transaction is open, and FImplicitTransaction
 * whether PrepareChange opened it rather than the caller; the transaction methods and
 * SetAutoCommit read and reset both. Disconnect closes the attached datasets before it rolls back
 * and drops the session.
 */
#include "TUniConnection.h"

#include "EUniError.h"
#include "TDataSet.h"

namespace {

bool SameName(const QString& A, const char* B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// Quotes a value only where SplitItems would misread it: a value holding ";" or starting with a
// quote is wrapped in quotes with inner quotes doubled, so a;b"c becomes "a;b""c". A quote
// elsewhere stays as it is.
QString FormatValue(const QString& Value)
{
    if (Value.contains(QLatin1Char(';')) || Value.startsWith(QLatin1Char('"'))) {
        QString v = Value;
        return QLatin1Char('"') + v.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    return Value;
}

// Splits "a=1;b="x;y";c" into its items; a value in double quotes may hold ";".
QList<QPair<QString, QString>> SplitItems(const QString& Text)
{
    QList<QPair<QString, QString>> items;
    int i = 0;
    const int n = int(Text.size());
    // Trace of "a=1;b="x;y";c": the first item ends at the first ";" and gives a=1. The value of b
    // starts with a quote, so the scan runs past the inner ";" to the closing quote and gives x;y.
    // c has no "=" and is kept as a name with a null value.
    while (i < n) {
        int eq = Text.indexOf(QLatin1Char('='), i);
        int semi = Text.indexOf(QLatin1Char(';'), i);
        if (semi < 0)
            semi = n;
        // An "=" past the next ";" belongs to a later item. Empty items, as in ";;", are skipped.
        if (eq < 0 || eq > semi) {
            const QString name = Text.mid(i, semi - i).trimmed();
            if (!name.isEmpty())
                items.append({name, QString()});
            i = semi + 1;
            continue;
        }
        const QString name = Text.mid(i, eq - i).trimmed();
        int v = eq + 1;
        QString value;
        if (v < n && Text[v] == QLatin1Char('"')) {
            ++v;
            while (v < n) {
                if (Text[v] == QLatin1Char('"')) {
                    if (v + 1 < n && Text[v + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        v += 2;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += Text[v++];
            }
            // Text between the closing quote and the next ";" is dropped.
            semi = Text.indexOf(QLatin1Char(';'), v);
            if (semi < 0)
                semi = n;
        } else {
            value = Text.mid(v, semi - v);
        }
        items.append({name, value});
        i = semi + 1;
    }
    return items;
}

} // namespace

TUniConnection::TUniConnection() = default;

// BeforeDisconnect is cleared so its handler is not called on an object being destroyed. Datasets
// still attached after Disconnect are told that the connection is gone.
TUniConnection::~TUniConnection()
{
    BeforeDisconnect = nullptr;
    Disconnect();
    for (TDataSet* ds : FDataSets)
        ds->ConnectionGone();
}

// Empty values and a zero port are left out, while Login Prompt is always written.
QString TUniConnection::ConnectString() const
{
    QStringList items;
    auto add = [&](const char* Name, const QString& Value) {
        if (!Value.isEmpty())
            items << QLatin1String(Name) + QLatin1Char('=') + FormatValue(Value);
    };
    add("Provider Name", FProviderName);
    add("Data Source", FServer);
    add("Database", FDatabase);
    if (FPort != 0)
        add("Port", QString::number(FPort));
    add("User ID", FUsername);
    add("Password", FPassword);
    add("Login Prompt", FLoginPrompt ? QStringLiteral("True") : QStringLiteral("False"));
    items << FExtraItems;
    return items.join(QLatin1Char(';'));
}

void TUniConnection::SetConnectString(const QString& Value)
{
    // FLoginPrompt and FOptions are not reset, so each keeps its value unless an item sets it.
    // Where a name comes twice, the later item wins.
    FProviderName.clear();
    FServer.clear();
    FDatabase.clear();
    FPort = 0;
    FUsername.clear();
    FPassword.clear();
    FExtraItems.clear();
    for (const auto& [name, value] : SplitItems(Value)) {
        // Port becomes 0 for a text that is no number. Login Prompt is true only for "True" in any
        // case, so "1" gives false. An unknown item without a value comes back as "c=".
        if (SameName(name, "Provider Name") || SameName(name, "ProviderName"))
            FProviderName = value;
        else if (SameName(name, "Data Source") || SameName(name, "Server") || SameName(name, "Host"))
            FServer = value;
        else if (SameName(name, "Database") || SameName(name, "Initial Catalog"))
            FDatabase = value;
        else if (SameName(name, "Port"))
            FPort = value.trimmed().toInt();
        else if (SameName(name, "User ID") || SameName(name, "Username") || SameName(name, "User Name")
                 || SameName(name, "UID"))
            FUsername = value;
        else if (SameName(name, "Password") || SameName(name, "PWD"))
            FPassword = value;
        else if (SameName(name, "Login Prompt"))
            FLoginPrompt = SameName(value.trimmed(), "True");
        else
            FExtraItems << name + QLatin1Char('=') + FormatValue(value);
    }
}

// Only a transaction that PrepareChange opened is committed here; an explicit one stays open. If
// that Commit raises, AutoCommit keeps its old value.
void TUniConnection::SetAutoCommit(bool Value)
{
    if (Value && FImplicitTransaction && FInTransaction)
        Commit();
    FAutoCommit = Value;
}

// The handlers run before the settings are copied, so BeforeConnect or OnLogin can still change
// the server or the login. If the provider raises, FSession stays empty and AfterConnect is not
// called.
void TUniConnection::Connect()
{
    if (FSession)
        return;
    if (BeforeConnect)
        BeforeConnect(*this);
    if (FLoginPrompt && OnLogin)
        OnLogin(*this);
    TConnectionSettings settings;
    settings.ProviderName = FProviderName;
    settings.Server = FServer;
    settings.Port = FPort;
    settings.Database = FDatabase;
    settings.Username = FUsername;
    settings.Password = FPassword;
    settings.Options = FOptions;
    FSession = CreateProviderSession(settings);
    FInTransaction = false;
    FImplicitTransaction = false;
    if (AfterConnect)
        AfterConnect(*this);
}

void TUniConnection::Disconnect()
{
    if (!FSession)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    // Loops over a copy, so the loop stays valid even if closing a dataset changes FDataSets.
    for (TDataSet* ds : QSet<TDataSet*>(FDataSets))
        ds->Close();
    if (FInTransaction) {
        try {
            FSession->Rollback();
        } catch (const Exception&) {
            // The connection goes away; the database rolls back what it still holds.
        }
    }
    FInTransaction = false;
    FImplicitTransaction = false;
    FSession.reset();
}

TProviderSession& TUniConnection::Session()
{
    Connect();
    return *FSession;
}

// The transaction is marked implicit so that StartTransaction adopts it and SetAutoCommit(true)
// commits it.
void TUniConnection::PrepareChange()
{
    if (!FAutoCommit && !FInTransaction) {
        Session().StartTransaction();
        FInTransaction = true;
        FImplicitTransaction = true;
    }
}

void TUniConnection::StartTransaction()
{
    if (FInTransaction) {
        if (FImplicitTransaction) {
            FImplicitTransaction = false; // the open transaction becomes the caller's
            return;
        }
        throw EUniError(QStringLiteral("A transaction is already active on this connection"));
    }
    Session().StartTransaction();
    FInTransaction = true;
    FImplicitTransaction = false;
}

void TUniConnection::Commit()
{
    // FSession is set whenever FInTransaction is true, because Disconnect clears the flag when it
    // drops the session. The flags are cleared only after the commit succeeds, so after a failed
    // commit the caller can still roll back.
    if (!FInTransaction)
        return;
    FSession->Commit();
    FInTransaction = false;
    FImplicitTransaction = false;
}

void TUniConnection::Rollback()
{
    if (!FInTransaction)
        return;
    // The flags are cleared before the call, so even a failing rollback leaves no transaction
    // recorded.
    FInTransaction = false;
    FImplicitTransaction = false;
    FSession->Rollback();
}

bool TUniConnection::TransactionLost()
{
    if (!FInTransaction || !FSession)
        return false;
    bool ended = false;
    try {
        ended = FSession->TransactionEndedByServer();
    } catch (const Exception&) {
        return false;
    }
    if (!ended)
        return false;
    FInTransaction = false;
    FImplicitTransaction = false;
    // Some drivers keep their own idea of the open transaction; a rollback ends it there too.
    try {
        FSession->Rollback();
    } catch (const Exception&) {
    }
    return true;
}

bool TUniConnection::Answers()
{
    return FSession && FSession->Answers();
}

void TUniConnection::CommitRetaining()
{
    // With no transaction open, Commit does nothing and a new one starts. Either way, the
    // transaction left open is an explicit one.
    Commit();
    StartTransaction();
}

void TUniConnection::RollbackRetaining()
{
    Rollback();
    StartTransaction();
}

qint64 TUniConnection::ExecSQL(const QString& Text)
{
    // The trace sees the text before the connection opens, so it still reports a command whose
    // connect fails.
    if (BeforeExecSQL)
        BeforeExecSQL(Text);
    TProviderSession& session = Session();
    PrepareChange();
    return session.Execute(Text, {});
}

QStringList TUniConnection::GetTableNames()
{
    return Session().TableNames();
}
