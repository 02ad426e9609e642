/*
 * Acts as the migration run's front end on the console: messages become prefixed lines on standard
 * error, and confirmations are asked on the terminal. On a terminal, a live progress line is also
 * redrawn in place. TableStarted and TableFinished bracket each table and keep a pointer to its
 * stats for DrawLiveLine. ProcessMessages turns a cancel request into the run's abort flag and
 * throttles the redraw. Every lasting line goes through WriteLine, which first erases the live
 * line so the two never mix.
 */
#include "THeadlessFront.h"

#include "Console.h"
#include "TMigrationRun.h"

#include <QTime>

namespace {

// The live line is redrawn at most this often.
constexpr qint64 LiveLineIntervalMs = 200;

bool IsYes(const QString& Answer)
{
    const QString a = Answer.trimmed().toLower();
    // Letter case and surrounding blanks are ignored, so " Ja " counts; anything else, an empty
    // line included, means no.
    return a == QLatin1String("j") || a == QLatin1String("ja") || a == QLatin1String("y") || a == QLatin1String("yes");
}

} // namespace

THeadlessFront::THeadlessFront() : FLive(StdErrIsTerminal())
{
    FLiveTimer.start();
}

QString THeadlessFront::KindPrefix(TMsgDlgType Type)
{
    switch (Type) {
    case mtError: return QStringLiteral("Fehler: ");
    case mtWarning: return QStringLiteral("Warnung: ");
    case mtInformation: return QStringLiteral("Hinweis: ");
    case mtConfirmation: return QStringLiteral("Frage: ");
    }
    return QString();
}

QString THeadlessFront::TableLine(const TTableStats& Stats)
{
    if (Stats.PassedOver)
        return Stats.TableName + QStringLiteral(": übergangen");
    QString text = QStringLiteral("%1: %2 gelesen, %3 geschrieben, %4 fehlerhaft")
                       .arg(Stats.TableName)
                       .arg(Stats.Read)
                       .arg(Stats.Written)
                       .arg(Stats.Failed());
    if (Stats.ReadIncomplete)
        text += QStringLiteral(", nicht vollständig gelesen");
    if (Stats.Cancelled)
        text += QStringLiteral(", abgebrochen");
    return text;
}

void THeadlessFront::WriteLine(const QString& Text)
{
    ClearLiveLine();
    WriteStdErr(Text + u'\n');
}

void THeadlessFront::ClearLiveLine()
{
    if (!FLiveShown)
        return;
    // A carriage return goes back to the start of the line, then the terminal escape erases to its
    // end.
    WriteStdErr(QStringLiteral("\r\x1b[K"));
    FLiveShown = false;
}

void THeadlessFront::DrawLiveLine()
{
    QString text = FActivity;
    if (FTable) {
        const double seconds = double(FTableTimer.elapsed()) / 1000.0;
        // Rows per second since TableStarted: 5000 rows read in 2.5 s gives 2000 rows/s.
        const double rate = seconds > 0 ? double(FTable->Read) / seconds : 0;
        text = QStringLiteral("%1: %2 von %3 Zeilen, %4 Zeilen/s")
                   .arg(FTable->TableName)
                   .arg(FTable->Read)
                   .arg(FTable->Expected)
                   .arg(qint64(rate));
        if (rate > 0 && FTable->Expected > FTable->Read) {
            // The remaining time at that rate: 10000 expected and 5000 read at 2000/s give 2 s,
            // shown as the clock time 3 s from now.
            const qint64 rest = qint64(double(FTable->Expected - FTable->Read) / rate);
            text += QStringLiteral(", Ende gegen ")
                    + QTime::currentTime().addSecs(int(rest) + 1).toString(QStringLiteral("HH:mm:ss"));
        }
    }
    // With no table and no activity text nothing is drawn, and FLiveShown keeps its value.
    if (text.isEmpty())
        return;
    WriteStdErr(QStringLiteral("\r") + text + QStringLiteral("\x1b[K"));
    FLiveShown = true;
}

void THeadlessFront::ShowActivity(const QString& Text)
{
    FActivity = Text;
    // The text is still kept for the live line; a table's own name is not repeated as a line,
    // since TableFinished writes one for it.
    if (Text.isEmpty() || (FTable && Text == FTable->TableName))
        return;
    WriteLine(Text);
}

void THeadlessFront::AddCommandLine(const QString& Line)
{
    WriteLine(Line);
}

TModalResult THeadlessFront::MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    if (Type != mtConfirmation) {
        WriteLine(KindPrefix(Type) + Text);
        if (Buttons.testFlag(mbOK))
            return mrOk;
        // Nobody is asked: OK wins, otherwise Yes, otherwise mrNone.
        return Buttons.testFlag(mbYes) ? mrYes : mrNone;
    }
    const TModalResult no = Buttons.testFlag(mbNo) ? mrNo : mrCancel;
    // With no terminal to answer, every confirmation is refused: No, or Cancel when the buttons
    // lack No.
    if (!StdInIsTerminal()) {
        WriteLine(KindPrefix(Type) + Text + QStringLiteral(" - ohne Terminal: Nein"));
        return no;
    }
    ClearLiveLine();
    WriteStdErr(KindPrefix(Type) + Text + QStringLiteral(" [j/n] "));
    const std::optional<QString> answer = ReadStdInLine();
    // End of input, an answer other than yes, or a missing Yes button all give the refusal.
    return answer && IsYes(*answer) && Buttons.testFlag(mbYes) ? mrYes : no;
}

void THeadlessFront::ProcessMessages()
{
    // The Aborted() test makes the notice appear once per request, although ProcessMessages runs
    // often.
    if (CancelRequested() && FRun && !FRun->Aborted()) {
        FRun->SetAborted(true);
        // During the copy the run stops after the row at hand; before it, after the step at hand.
        WriteLine(FTable ? QStringLiteral(
                      "Abbruch angefordert: die laufende Zeile wird noch geschrieben, dann endet die Migration.")
                         : QStringLiteral("Abbruch angefordert: der laufende Schritt wird noch beendet, dann endet die "
                                          "Migration."));
    }
    if (FLive && FLiveTimer.elapsed() >= LiveLineIntervalMs) {
        FLiveTimer.restart();
        DrawLiveLine();
    }
}

void THeadlessFront::ShowErrorList(const QStringList& Lines)
{
    WriteLine(QStringLiteral("Migrations-Fehler:"));
    for (const QString& line : Lines)
        WriteLine(line);
}

void THeadlessFront::TableStarted(const TTableStats& Stats)
{
    // Keeps the address of Stats, which DrawLiveLine reads until TableFinished clears it, so Stats
    // must live that long.
    FTable = &Stats;
    FTableTimer.start();
}

void THeadlessFront::TableFinished(const TTableStats& Stats)
{
    FTable = nullptr;
    WriteLine(TableLine(Stats));
}
