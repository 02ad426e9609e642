// The transaction handler on real connections: both states, failing statements and commits,
// the timing log and the dataset hooks.

#include "DataTestDatabases.h"
#include "Exception.h"
#include "Platform.h"
#include "ScratchDir.h"
#include "TestServers.h"
#include "TUniQuery.h"
#include "TUserNotifier.h"
#include "uTransactionHandler_UniDAC.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

namespace {

// Records the messages that would be shown.
class TRecordingNotifier : public TUserNotifier
{
public:
    // Installs itself as the notifier and keeps the previous one, which the destructor puts back,
    // so messages are recorded only while the object lives. The notice kind is ignored.
    TRecordingNotifier() : FPrevious(SetUserNotifier(this)) {}
    ~TRecordingNotifier() override { SetUserNotifier(FPrevious); }
    void Notify(const QString& Text, TNoticeKind Kind) override { Messages << Text; }

    QStringList Messages;

private:
    TUserNotifier* FPrevious;
};

// Debug mode on for the life of the object.
struct TDebugMode
{
    TDebugMode() { SetDebugModeOverride(true); }
    // std::nullopt removes the override and does not switch debug mode off.
    ~TDebugMode() { SetDebugModeOverride(std::nullopt); }
};

// An empty Where counts all rows. Otherwise " where " and the condition are appended. The count is
// named N so it can be read by field name.
qint64 CountRows(TUniConnection& Conn, const QString& Where = QString())
{
    TUniQuery q(&Conn);
    q.SetSQL(QStringLiteral("select count(*) as N from T")
             + (Where.isEmpty() ? QString() : QStringLiteral(" where ") + Where));
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsLargeInt();
}

TEST(TransactionHandler, WithoutConnectionNothingIsExecuted)
{
    TRecordingNotifier notifier;
    TTransactionHandler handler;
    EXPECT_FALSE(handler.Active());
    EXPECT_FALSE(handler.InTransaction());
    handler.SetShowError(true);
    // Without a connection nothing runs. The message is set, and with ShowError on, the plain form
    // passes it to the notifier once.
    EXPECT_FALSE(handler.DoExecute(QStringLiteral("update T set Name='x'")));
    EXPECT_EQ(handler.MessageText(),
              QStringLiteral("Für die Ausführung von SQL-Befehlen ist keine Datenbankverbindung gesetzt"));
    ASSERT_EQ(notifier.Messages.size(), 1);
    EXPECT_EQ(notifier.Messages[0], handler.MessageText());

    qint64 nrec = 17;
    // The form with a row count leaves nrec untouched on failure and shows no message even with
    // ShowError on.
    EXPECT_FALSE(handler.DoExecute(QStringLiteral("update T set Name='x'"), nrec));
    EXPECT_EQ(nrec, 17);
    EXPECT_EQ(notifier.Messages.size(), 1) << "the form with nrec shows nothing";
}

TEST(TransactionHandler, ProgramInstanceIsInstalledByTheProgram)
{
    TTransactionHandler handler;
    // SetTransactionHandler returns the handler it replaces, which the test puts back at the end.
    TTransactionHandler* before = SetTransactionHandler(&handler);
    EXPECT_EQ(TransactionHandler(), &handler);
    EXPECT_EQ(SetTransactionHandler(before), &handler);
}

// The handler's two states on each database system.
class TransactionStates : public ::testing::TestWithParam<TDataTestDB>
{
protected:
    void SetUp() override
    {
        KLADDE_REQUIRE_DATABASE(GetParam(), Conn);
        Conn.Connect();
        // T starts with rows 1 and 2. The counts below rely on this: an update without a where
        // clause reports 2.
        Conn.ExecSQL(QStringLiteral("create table T (ID integer not null primary key, Name varchar(20))"));
        Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (1, 'eins')"));
        Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (2, 'zwei')"));
        // A second connection to the same database, used to see what has been committed.
        CopyConnectionSettings(Conn, Other);
        Handler.SetConnection(&Conn);
    }

    // What a second connection sees: only committed rows.
    qint64 CommittedRows(const QString& Where)
    {
        // Disconnecting before and after makes each count run on a fresh session that is closed
        // again afterwards.
        Other.Disconnect();
        const qint64 n = CountRows(Other, Where);
        Other.Disconnect();
        return n;
    }

    // The database's message for a second row of T with the ID 1.
    QString DuplicateKeyOfT()
    {
        // Compared exactly with the handler's message, so each database system's own text is
        // spelled out.
        switch (GetParam()) {
        case tdbSQLite: return QStringLiteral("UNIQUE constraint failed: T.ID");
        case tdbMariaDB: return QStringLiteral("Duplicate entry '1' for key 'PRIMARY'");
        case tdbFirebird: {
            // Firebird names the key constraint itself ("INTEG_2").
            TUniQuery q(&Other);
            q.SetSQL(QStringLiteral("select trim(RDB$CONSTRAINT_NAME) as N from RDB$RELATION_CONSTRAINTS "
                                    "where RDB$RELATION_NAME = 'T' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
            q.Open();
            return QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"%1\" on table \"T\" - "
                                  "Problematic key value is (\"ID\" = 1)")
                .arg(q.FieldByName(QStringLiteral("N")).AsString());
        }
        }
        return QString();
    }

    TUniConnection Conn;
    TUniConnection Other;
    TTransactionHandler Handler;
};

TEST_P(TransactionStates, InactiveOnAutoCommitCommitsEachStatement)
{
    qint64 nrec = -5;
    // An inactive handler on an autocommit connection reports the rows changed and leaves no
    // transaction open; the other connection sees the change.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='neu' where ID=1"), nrec))
        << Handler.MessageText().toStdString();
    EXPECT_EQ(nrec, 1);
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CommittedRows(QStringLiteral("Name='neu'")), 1);
}

TEST_P(TransactionStates, InactiveStatementJoinsTheCallersTransaction)
{
    Conn.StartTransaction();
    // The inactive handler neither starts nor ends a transaction, so the caller's rollback also
    // undoes the handler's update.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='neu' where ID=1")));
    EXPECT_TRUE(Handler.InTransaction()) << "the inactive handler commits nothing";
    Conn.Rollback();
    EXPECT_EQ(CountRows(Conn, QStringLiteral("Name='neu'")), 0);
}

TEST_P(TransactionStates, ActiveCommitsTheTransactionThatIsOpen)
{
    Handler.SetActive(true);
    Conn.StartTransaction();
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (3, 'drei')"));
    // The active handler commits the transaction that is open, including the row the caller
    // inserted before.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='neu' where ID=1")));
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CommittedRows(QStringLiteral("ID=3 or Name='neu'")), 2) << "the caller's insert is committed too";
}

TEST_P(TransactionStates, ActiveWrapsEachStatementWhenAutoCommitIsOff)
{
    Handler.SetActive(true);
    Conn.SetAutoCommit(false);
    qint64 nrec = -5;
    // With autocommit off, the active handler wraps the statement in its own transaction and
    // commits it; nrec is 2 because T holds two rows.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='neu'"), nrec));
    EXPECT_EQ(nrec, 2);
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CommittedRows(QStringLiteral("Name='neu'")), 2);
}

TEST_P(TransactionStates, UpdateMatchingNoRowSucceedsWithZeroRows)
{
    for (bool active : {false, true}) {
        Handler.SetActive(active);
        qint64 nrec = -5;
        // An update that matches no row counts as success in both states and sets nrec to 0.
        EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='x' where ID=99"), nrec));
        EXPECT_EQ(nrec, 0);
    }
}

TEST_P(TransactionStates, FailingStatementRollsBackAndKeepsItsMessage)
{
    Handler.SetActive(true);
    Conn.StartTransaction();
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (3, 'drei')"));
    qint64 nrec = -5;
    // The duplicate key fails the statement. nrec keeps -5, the message is the database's text,
    // and the whole open transaction is rolled back, so the caller's row 3 is gone as well.
    EXPECT_FALSE(Handler.DoExecute(QStringLiteral("insert into T (ID, Name) values (1, 'doppelt')"), nrec));
    EXPECT_EQ(nrec, -5);
    const QString message = Handler.MessageText();
    EXPECT_EQ(message, DuplicateKeyOfT());
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CountRows(Conn, QStringLiteral("ID=3")), 0) << "the open transaction was rolled back";

    // A success keeps the last failure's message; only a new failure replaces it.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("update T set Name='neu' where ID=2")));
    EXPECT_EQ(Handler.MessageText(), message) << "success does not clear the last failure";
    EXPECT_FALSE(Handler.DoExecute(QStringLiteral("select from nowhere")));
    EXPECT_NE(Handler.MessageText(), message);
}

TEST_P(TransactionStates, InactiveFailureLeavesTheCallersTransactionOpen)
{
    Conn.StartTransaction();
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (3, 'drei')"));
    // When inactive, a failing statement does not roll back, so the caller's transaction and its
    // row 3 can still be committed.
    EXPECT_FALSE(Handler.DoExecute(QStringLiteral("update NoSuchTable set Name='x'")));
    EXPECT_TRUE(Conn.InTransaction());
    Conn.Commit();
    EXPECT_EQ(CommittedRows(QStringLiteral("ID=3")), 1);
}

TEST_P(TransactionStates, ExFormsActWhileInactive)
{
    // Start, Commit and Rollback act only while the handler is active; the Ex forms act in either
    // state. Here StartEx opens a transaction, Commit and Rollback leave it open, and RollbackEx
    // discards row 3.
    Handler.Start();
    EXPECT_FALSE(Handler.InTransaction());
    Handler.StartEx();
    EXPECT_TRUE(Handler.InTransaction());
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (3, 'drei')"));
    Handler.Commit();
    Handler.Rollback();
    EXPECT_TRUE(Handler.InTransaction()) << "Commit and Rollback act only while active";
    Handler.RollbackEx();
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CountRows(Conn, QStringLiteral("ID=3")), 0);

    Handler.StartEx();
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (4, 'vier')"));
    Handler.CommitEx();
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(CommittedRows(QStringLiteral("ID=4")), 1);
}

TEST_P(TransactionStates, HookedDatasetPostsAndCancelsInTransactions)
{
    Handler.SetActive(true);
    Conn.SetAutoCommit(false);
    TUniQuery query(&Conn);
    query.SetSQL(QStringLiteral("select * from T order by ID"));
    // Hooks the query's dataset events to the handler. The hooked BeforePost is then wrapped to
    // observe, after it runs, whether a transaction is open.
    Handler.SetEvents(&query);
    query.Open();

    bool sawTransaction = false;
    auto hookedBeforePost = query.BeforePost;
    query.BeforePost = [&](TDataSet& D) {
        hookedBeforePost(D);
        sawTransaction = Conn.InTransaction();
    };
    query.Edit();
    query.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("neu"));
    query.Post();
    EXPECT_TRUE(sawTransaction) << "BeforePost starts a transaction";
    EXPECT_FALSE(Conn.InTransaction()) << "AfterPost commits it";
    EXPECT_EQ(CommittedRows(QStringLiteral("Name='neu'")), 1);

    // Cancel triggers the hooked AfterCancel, which rolls back the transaction the test opened,
    // taking the inserted row 3 with it.
    Conn.StartTransaction();
    Conn.ExecSQL(QStringLiteral("insert into T (ID, Name) values (3, 'drei')"));
    query.Edit();
    query.Cancel();
    EXPECT_FALSE(Conn.InTransaction()) << "AfterCancel rolls back";
    EXPECT_EQ(CountRows(Conn, QStringLiteral("ID=3")), 0);
}

// Runs each state test once per database system and names each run after that system.
INSTANTIATE_TEST_SUITE_P(All, TransactionStates, ::testing::ValuesIn(AllDataTestDBs),
                         [](const auto& Info) { return DataTestDBName(Info.param); });

// SQLite checks a deferred foreign key only at COMMIT, so the commit itself fails.
class FailingCommit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KLADDE_REQUIRE_DATABASE(tdbSQLite, Conn);
        Conn.Connect();
        // Foreign keys are switched on for this connection. Because the child's reference is
        // deferred, inserting P_ID 99 passes as a statement and fails only at commit, while P_ID 1
        // matches the one parent row.
        Conn.ExecSQL(QStringLiteral("PRAGMA foreign_keys=ON"));
        Conn.ExecSQL(QStringLiteral("create table P (ID integer primary key)"));
        Conn.ExecSQL(QStringLiteral("create table C (ID integer primary key, P_ID integer "
                                    "references P(ID) deferrable initially deferred)"));
        Conn.ExecSQL(QStringLiteral("insert into P values (1)"));
        Handler.SetConnection(&Conn);
        Handler.SetActive(true);
    }

    qint64 ChildRows()
    {
        TUniQuery q(&Conn);
        q.SetSQL(QStringLiteral("select count(*) as N from C"));
        q.Open();
        return q.FieldByName(QStringLiteral("N")).AsLargeInt();
    }

    TUniConnection Conn;
    TTransactionHandler Handler;
};

TEST_F(FailingCommit, StatementIsReportedAsFailedAndRolledBack)
{
    TRecordingNotifier notifier;
    Handler.SetShowError(true);
    // The failing commit counts as a failed statement. Its message is shown once, the transaction
    // is rolled back and no child row remains.
    EXPECT_FALSE(Handler.DoExecute(QStringLiteral("insert into C values (1, 99)")));
    EXPECT_EQ(Handler.MessageText(), QStringLiteral("FOREIGN KEY constraint failed"));
    EXPECT_EQ(notifier.Messages, QStringList{Handler.MessageText()});
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(ChildRows(), 0);

    qint64 nrec = -5;
    EXPECT_FALSE(Handler.DoExecute(QStringLiteral("insert into C values (2, 98)"), nrec));
    EXPECT_EQ(nrec, -5);
    EXPECT_FALSE(Handler.InTransaction());

    // After two failed commits, a valid insert still succeeds and is counted, so the handler holds
    // no leftover state.
    EXPECT_TRUE(Handler.DoExecute(QStringLiteral("insert into C values (3, 1)"), nrec));
    EXPECT_EQ(nrec, 1);
    EXPECT_EQ(ChildRows(), 1);
}

TEST_F(FailingCommit, CommitExFallsBackToRollback)
{
    Handler.StartEx();
    Conn.ExecSQL(QStringLiteral("insert into C values (1, 99)"));
    // The commit fails on the deferred key, and CommitEx ends with no transaction and no child
    // row.
    Handler.CommitEx();
    EXPECT_FALSE(Handler.InTransaction());
    EXPECT_EQ(ChildRows(), 0);
}

class TimingLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KLADDE_REQUIRE_DATABASE(tdbSQLite, Conn);
        Conn.Connect();
        Conn.ExecSQL(QStringLiteral("create table T (ID integer primary key, Name varchar(20))"));
        // A log file in the scratch directory, so the test does not write beside the program.
        LogFile = ScratchDir() + QStringLiteral("/Kladdemig.exe.log");
    }

    TUniConnection Conn;
    QString LogFile;
};

TEST_F(TimingLog, DefaultFileIsTheProgramFileWithLogAppended)
{
    TTransactionHandler handler;
    // The default is the program's own file path with ".log" appended.
    EXPECT_EQ(handler.LogFileName(), ProgramFilePath() + QStringLiteral(".log"));
}

TEST_F(TimingLog, DebugModeLogsEachSucceededStatementIntoTheFile)
{
    const QString insert = QStringLiteral("insert into T (ID, Name) values (1, 'Grüße')");
    const QString update = QStringLiteral("update T set Name=NULL");
    {
        const TDebugMode debug;
        TTransactionHandler handler;
        handler.SetLogFileName(LogFile);
        handler.SetConnection(&Conn);
        handler.SetActive(true);
        // In debug mode only successful calls of the plain form are recorded, as "milliseconds ms:
        // statement". The failing statement and the form with nrec add no line, so two lines
        // remain.
        EXPECT_TRUE(handler.DoExecute(insert));
        EXPECT_FALSE(handler.DoExecute(QStringLiteral("update NoSuchTable set X=1")));
        qint64 nrec = 0;
        EXPECT_TRUE(handler.DoExecute(update, nrec)) << "the form with nrec is not timed";
        EXPECT_TRUE(handler.DoExecute(update));

        const QRegularExpression line(QStringLiteral(R"(^(\d+) ms: (.*)$)"));
        ASSERT_EQ(handler.Commands().size(), 2) << handler.Commands().join(u'|').toStdString();
        EXPECT_EQ(line.match(handler.Commands()[0]).captured(2), insert);
        EXPECT_EQ(line.match(handler.Commands()[1]).captured(2), update);
        // The lines are written to the file only when the handler is destroyed, which happens at
        // the end of this block.
        EXPECT_FALSE(QFile::exists(LogFile)) << "written when the handler goes";
    }
    QFile file(LogFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Lines end in CR LF. The bytes are read as Latin-1, which matches Windows-1252 for ü and ß,
    // so the pattern can hold those two letters.
    const QRegularExpression content(
        QStringLiteral("^\\d+ ms: insert into T \\(ID, Name\\) values \\(1, 'Gr\u00FC\u00DFe'\\)\r\n"
                       "\\d+ ms: update T set Name=NULL\r\n$"));
    EXPECT_TRUE(content.match(QString::fromLatin1(bytes)).hasMatch()) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Gr\xFC\xDF"
                               "e"))
        << "Windows-1252";
}

TEST_F(TimingLog, NoLinesOutsideDebugModeAndNoFileWithoutLines)
{
    // With debug mode off no lines are collected, and a handler without lines writes no file. The
    // override is removed again afterwards.
    SetDebugModeOverride(false);
    {
        TTransactionHandler handler;
        handler.SetLogFileName(LogFile);
        handler.SetConnection(&Conn);
        EXPECT_TRUE(handler.DoExecute(QStringLiteral("insert into T (ID, Name) values (1, 'a')")));
        EXPECT_TRUE(handler.Commands().isEmpty());
    }
    SetDebugModeOverride(std::nullopt);
    EXPECT_FALSE(QFile::exists(LogFile));
}

TEST(TransactionHooks, ExistingHandlersStayAndTheOthersAreHooked)
{
    TTransactionHandler handler;
    TUniQuery query;
    int ownAfterPost = 0;
    query.AfterPost = [&](TDataSet&) { ++ownAfterPost; };
    // SetEvents keeps an existing AfterPost and fills the empty hooks. Calling AfterPost then runs
    // the test's own counter exactly once.
    handler.SetEvents(&query);
    ASSERT_TRUE(query.AfterPost);
    query.AfterPost(query);
    EXPECT_EQ(ownAfterPost, 1);
    EXPECT_TRUE(query.BeforePost);
    EXPECT_TRUE(query.BeforeDelete);
    EXPECT_TRUE(query.AfterDelete);
    EXPECT_TRUE(query.AfterCancel);
}

TEST(TransactionHooks, QueriesOfOtherConnectionsAreLeftAlone)
{
    TTransactionHandler handler;
    TUniConnection mine;
    TUniConnection other;
    TUniQuery a(&mine);
    TUniQuery b(&other);
    TUniQuery c(&mine);
    // The list form hooks only queries on the given connection. It skips null entries and leaves
    // the other connection's query without any hook.
    handler.SetEvents(QList<TUniQuery*>{&a, &b, nullptr, &c}, &mine);
    EXPECT_TRUE(a.AfterPost && a.BeforeDelete && a.AfterCancel);
    EXPECT_TRUE(c.AfterPost && c.BeforeDelete && c.AfterCancel);
    EXPECT_FALSE(b.BeforePost || b.AfterPost || b.BeforeDelete || b.AfterDelete || b.AfterCancel);
}

TEST(TransactionHooks, ErrorHandlersAbortTheOperation)
{
    TTransactionHandler handler;
    TUniQuery query;
    TDataAction action = daFail;
    // Both error handlers set the action to daAbort whatever it was before.
    handler.DoOnPostError(query, Exception(QStringLiteral("x")), action);
    EXPECT_EQ(action, daAbort);
    action = daRetry;
    handler.DoOnDeleteError(query, Exception(QStringLiteral("x")), action);
    EXPECT_EQ(action, daAbort);
}

TEST(TransactionErrorLog, ShownThroughTheViewerAndClearedAfterwards)
{
    QStringList shownLines{QStringLiteral("vorher")};
    QString shownCaption;
    int shown = 0;
    // Replaces the viewer to capture what it would show and keeps the previous viewer to restore
    // it.
    const TErrorLogViewer previous = SetErrorLogViewer([&](const QStringList& Lines, const QString& Caption) {
        shownLines = Lines;
        shownCaption = Caption;
        ++shown;
    });
    TTransactionHandler handler;
    EXPECT_FALSE(handler.HasErrors());
    handler.SetLogErrors(true);
    EXPECT_TRUE(handler.LogErrors());
    // Showing the log calls the viewer once with the caption "Transaktionsprotokoll". The empty
    // log replaces the preset line "vorher" with nothing, and the handler reports no errors
    // afterwards.
    handler.ShowErrorLog();
    SetErrorLogViewer(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownCaption, QStringLiteral("Transaktionsprotokoll"));
    EXPECT_TRUE(shownLines.isEmpty());
    EXPECT_FALSE(handler.HasErrors());
}

} // namespace
