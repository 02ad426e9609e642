/*
 * Generates a repeatable sample school database and streams it, table by table, into a TRowSink.
 * Write calls one writer per table in a fixed order, catalogues before the rows that point into
 * them. Each writer opens its table with BeginTable and a column list, adds rows whose values
 * follow that list, and calls EndTable. Rows that need random values draw them from a TRandom that
 * Stream seeds from the plan's hash of a kind number and the row's ID, so a row depends only on
 * the seed and that ID. FPlan supplies pupils, sections, classes, teachers and courses. This code
 * adds names, dates and marks, plus deliberate irregularities (nulls, blanks, keys in the other
 * letter case, zero and far-future dates, RTF text), and Rare forces each irregularity onto one
 * fixed ID.
 */
#include "TSampleSchool.h"

#include "SampleNames.h"
#include "TRandom.h"
#include "TRowSink.h"
#include "Win1252.h"

#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QHash>

using SampleNames::TList;
using TPupil = TSchoolPlan::TPupil;
using TSection = TSchoolPlan::TSection;

namespace {

// The day the sample database stands at.
const QDate Today(2025, 3, 14);
// The date an empty date field of old programs held.
const QDate ZeroDate(1899, 12, 30);
// Shared suffix of every generated address. Mail and the school row append it to a local part.
const QString MailDomain = QStringLiteral("@gymnasium-lindenhoehe.example");

// An invalid QVariant is what every writer here passes for an empty column.
QVariant Null()
{
    return QVariant();
}

QVariant Text(const QString& Value)
{
    return QVariant(Value);
}

// Reads the literal as UTF-8, so the umlauts and typographic quotes in the tables below arrive as
// the intended characters.
QVariant Text(const char* Utf8)
{
    return QVariant(QString::fromUtf8(Utf8));
}

// A field that looks filled but holds only Between(1, 4) spaces. It tests readers that must treat
// whitespace-only text like an empty value.
QString Blanks(TRandom& Random)
{
    return QString(Random.Between(1, 4), u' ');
}

// The text in the other letter case: what a hand-typed reference to a key often is.
QString OtherCase(const QString& Text)
{
    // A text with no lower-case letters is lowered, and anything else is raised: "AB" gives "ab",
    // and "Ab" or "ab" gives "AB". A text without letters, such as "12", comes back unchanged.
    return Text == Text.toUpper() ? Text.toLower() : Text.toUpper();
}

// An RTF document as a rich-text control writes it: Windows-1252 escapes, \u for the rest.
QString Rtf(const QString& Plain)
{
    // Inverse of Win1252Char, built once on first use: it maps each character of the bytes 0x80 to
    // 0xFF back to its byte, so a character can be written as that byte's escape.
    static const QHash<QChar, int> codePage = [] {
        QHash<QChar, int> map;
        for (int b = 0x80; b <= 0xFF; ++b)
            map.insert(Win1252Char(uchar(b)), b);
        return map;
    }();
    QString body;
    // Every character produces its own escape or copy, so the body's length grows with the plain
    // text and nothing is dropped.
    for (const QChar c : Plain) {
        if (c == u'\\' || c == u'{' || c == u'}')
            body += u'\\' + QString(c);
        else if (c.unicode() < 0x80)
            body += c;
        else if (codePage.contains(c))
            body += QStringLiteral("\\'%1").arg(codePage.value(c), 2, 16, QLatin1Char('0'));
        else
            body += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    }
    // Header and closing group wrap the body as one paragraph, with CR LF line ends.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                          "\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs20 ")
           + body + QStringLiteral("\\par\r\n}\r\n");
}

// A remark: mostly none, else plain text or RTF, now and then blanks only.
QVariant Remark(TRandom& Random, const TList& Texts, int PlainPerMille, int RtfPerMille, int BlankPerMille)
{
    // One draw in 0..999 picks the band. With (80, 80, 20), values 0–79 give plain text, 80–159
    // RTF, 160–179 blanks, and the other 82% null. The bands are cumulative, so their sum must
    // stay at or below 1000.
    const int r = Random.Below(1000);
    if (r < PlainPerMille)
        return Text(Texts.Pick(Random));
    if (r < PlainPerMille + RtfPerMille)
        return Text(Rtf(Texts.Pick(Random)));
    if (r < PlainPerMille + RtfPerMille + BlankPerMille)
        return Text(Blanks(Random));
    return Null();
}

// The name in plain ASCII letters, for e-mail addresses.
QString Ascii(const QString& Name)
{
    // Lower-casing and then NFD split accented letters into a base letter and a combining mark.
    // The mark is not a letter, so only the base survives: "Jördis" gives "jordis". ß, ł, ı, đ and
    // ø have no decomposition and are mapped by hand. Spaces and hyphens become '-', and anything
    // else, such as the apostrophe in "O'Brien", is dropped ("obrien").
    QString out;
    for (const QChar c : Name.toLower().normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            out += c;
        else if (c == u'ß')
            out += QStringLiteral("ss");
        else if (c == u'ł')
            out += u'l';
        else if (c == u'ı')
            out += u'i';
        else if (c == u'đ')
            out += u'd';
        else if (c == u'ø')
            out += u'o';
        else if (c == u' ' || c == u'-')
            out += u'-';
    }
    return out;
}

QString Mail(const QString& First, const QString& Last, int ID)
{
    // Only the first word of a first name is used, so "Anna Maria" gives "anna". Two people with
    // the same names get the same address.
    const QString first = Ascii(First.section(u' ', 0, 0)), last = Ascii(Last);
    // If either part is empty after Ascii, the address is built from the ID instead: ID 42 gives
    // "kontakt42" plus MailDomain.
    if (first.isEmpty() || last.isEmpty())
        return QStringLiteral("kontakt%1%2").arg(ID).arg(MailDomain);
    return first + u'.' + last + MailDomain;
}

QString Phone(TRandom& Random, bool Mobile)
{
    // A mobile number is "01", a number from 51 to 79, a space and seven digits. A landline is one
    // of these prefixes, a space and 5 or 6 digits.
    static const char* const codes[] = {"02303", "0231", "02307", "02304", "0234", "02389"};
    if (Mobile)
        return QStringLiteral("01%1 %2").arg(Random.Between(51, 79)).arg(Random.Between(1000000, 9999999));
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(Random.Pick(codes))).arg(Random.Between(10000, 999999));
}

// A day from the first of FromYear to the last of ToYear (at least of FromYear).
QDate RandomDate(TRandom& Random, int FromYear, int ToYear)
{
    // Below(n + 1) makes both ends inclusive. If ToYear lies before FromYear it is raised to
    // FromYear, so the range is that one year: for a leap year, daysTo gives 365 and the offset is
    // 0..365.
    const QDate from(FromYear, 1, 1);
    ToYear = qMax(FromYear, ToYear);
    return from.addDays(Random.Below(int(from.daysTo(QDate(ToYear, 12, 31))) + 1));
}

// A time during the school day, which also avoids the hour that daylight saving time skips.
QDateTime DuringSchool(TRandom& Random, const QDate& Day)
{
    // Minutes and seconds come from Below(60), so 0..59.
    return QDateTime(Day, QTime(Random.Between(7, 18), Random.Below(60), Random.Below(60)));
}

// A picture as a camera stores it: a JPEG header and end marker around bytes of every value.
QByteArray Photo(TRandom& Random)
{
    // Header bytes, then random bytes until size is reached, then two end bytes: size + 2 bytes in
    // all, which the reserve allows for.
    QByteArray bytes = QByteArray::fromHex("FFD8FFE000104A46494600010101004800480000");
    const int size = Random.Between(1200, 3600);
    bytes.reserve(size + 2);
    while (bytes.size() < size)
        bytes.append(char(Random.Below(256)));
    bytes.append(QByteArray::fromHex("FFD9"));
    return bytes;
}

// One entry per subject ID, indexed by that ID. WriteSubjects reads indices 1..SubjectCount, so
// entry 0 is filler and the array needs at least SubjectCount + 1 entries.
struct TSubjectInfo
{
    // Written both as Bezeichnung and, for most subjects, as Zeugnisbezeichnung.
    const char* Bezeichnung;
    bool Fremdsprache;
};

const TSubjectInfo SubjectInfos[] = {
    {"", false},
    {"Deutsch", false},
    {"Mathematik", false},
    {"Englisch", true},
    {"Französisch", true},
    {"Latein", true},
    {"Spanisch", true},
    {"Biologie", false},
    {"Chemie", false},
    {"Physik", false},
    {"Erdkunde", false},
    {"Geschichte", false},
    {"Politik", false},
    {"Sozialwissenschaften", false},
    {"Katholische Religionslehre", false},
    {"Evangelische Religionslehre", false},
    {"Praktische Philosophie", false},
    {"Sport", false},
    {"Musik", false},
    {"Kunst", false},
    {"Informatik", false},
    {"Pädagogik", false},
    {"Literatur", false},
    {"Philosophie", false},
    {"Naturwissenschaften", false},
};

// A phrase of the K_Ankreuzfloskeln catalogue. Fach uses the subject IDs of TSchoolPlan, so a
// nonzero value is a valid K_Fach ID.
struct TPhrase
{
    int Fach; // 0: a phrase for every subject
    const char* Kategorie;
    const char* Text;
    const char* Jahrgang; // "" for every year group
};

// A phrase's position decides its catalogue ID through CatalogueID, both in the catalogue and in
// the pupils' rows. WritePhraseCatalogue hides index 14 by number, so inserting or reordering
// entries moves that flag onto another phrase.
const TPhrase Phrases[] = {
    {0, "Arbeitsverhalten", "arbeitet konzentriert und ausdauernd", ""},
    {0, "Arbeitsverhalten", "erledigt die Hausaufgaben zuverlässig", ""},
    {0, "Arbeitsverhalten", "beteiligt sich aktiv am Unterricht", ""},
    {0, "Arbeitsverhalten", "arbeitet selbstständig", ""},
    {0, "Arbeitsverhalten", "hält die Arbeitsmaterialien in Ordnung", "05"},
    {0, "Arbeitsverhalten", "braucht häufig Erinnerungen", ""},
    {0, "Arbeitsverhalten", "lässt sich leicht ablenken", ""},
    {0, "Arbeitsverhalten", "arbeitet sorgfältig und genau", ""},
    {0, "Sozialverhalten", "hält vereinbarte Regeln ein", ""},
    {0, "Sozialverhalten", "hilft anderen", ""},
    {0, "Sozialverhalten", "geht respektvoll mit anderen um", ""},
    {0, "Sozialverhalten", "arbeitet gut im Team", ""},
    {0, "Sozialverhalten", "löst Konflikte angemessen", "06"},
    {0, "Sozialverhalten", "übernimmt Verantwortung für die Klasse", ""},
    {0, "Sozialverhalten", "stört den Unterricht häufig", ""},
    {TSchoolPlan::D, "Deutsch", "liest flüssig und sinnbetont", "05"},
    {TSchoolPlan::D, "Deutsch", "schreibt weitgehend fehlerfrei", ""},
    {TSchoolPlan::D, "Deutsch", "formuliert Texte verständlich", ""},
    {TSchoolPlan::D, "Deutsch", "trägt Gedichte ausdrucksvoll vor", "05"},
    {TSchoolPlan::M, "Mathematik", "rechnet sicher mit Brüchen", "06"},
    {TSchoolPlan::M, "Mathematik", "löst Sachaufgaben selbstständig", ""},
    {TSchoolPlan::M, "Mathematik", "zeichnet sauber und genau", ""},
    {TSchoolPlan::M, "Mathematik", "erkennt Muster und Strukturen", ""},
    {TSchoolPlan::E, "Englisch", "spricht verständlich Englisch", ""},
    {TSchoolPlan::E, "Englisch", "versteht einfache Hörtexte", "05"},
    {TSchoolPlan::E, "Englisch", "beherrscht den Grundwortschatz", ""},
    {TSchoolPlan::E, "Englisch", "schreibt kurze Texte („My family“, „My hobbies“)", "05"},
    {0, "Lernentwicklung", "hat sich im Halbjahr deutlich verbessert", ""},
    {0, "Lernentwicklung", "sollte regelmäßiger üben", ""},
    {0, "Lernentwicklung", "nimmt erfolgreich an der Förderung teil", "06"},
};
// Used as FPhraseCount by WritePhrases; with the entries above it is 30.
const int PhraseCount = int(std::size(Phrases));

// The ID of entry Index (from 0) of K_Datenschutz and K_Ankreuzfloskeln: 3, 4, 6, 7, 9, ..., the
// numbers of a catalogue whose first entries and some later ones were deleted. A destination that
// numbered the rows itself would give other IDs, and the pupils' rows would point elsewhere.
int CatalogueID(int Index)
{
    // Index 0→3, 1→4, 2→6, 3→7, 4→9, 5→10: every third number from 5 (5, 8, 11, ...) is skipped.
    // The IDs rise strictly, so two indices never share an ID.
    return 3 + Index + Index / 2;
}

} // namespace

// Every table is derived from the plan built from the pupil count and seed, so equal arguments
// give the same database.
TSampleSchool::TSampleSchool(int Pupils, quint64 Seed) : FPlan(Pupils, Seed)
{
}

QStringList TSampleSchool::TableNames()
{
    // Same tables in the same order as Write begins them; a table added to one list must be added
    // to the other.
    return {QStringLiteral("EigeneSchule"),
            QStringLiteral("Schuljahresabschnitte"),
            QStringLiteral("K_Ort"),
            QStringLiteral("K_Religion"),
            QStringLiteral("K_Lehrer"),
            QStringLiteral("K_Fach"),
            QStringLiteral("EigeneSchule_Jahrgaenge"),
            QStringLiteral("EigeneSchule_Fachklassen"),
            QStringLiteral("Versetzung"),
            QStringLiteral("K_Datenschutz"),
            QStringLiteral("K_Ankreuzfloskeln"),
            QStringLiteral("Kurse"),
            QStringLiteral("KursLehrer"),
            QStringLiteral("Schueler"),
            QStringLiteral("SchuelerErzieher"),
            QStringLiteral("SchuelerFoto"),
            QStringLiteral("SchuelerDatenschutz"),
            QStringLiteral("SchuelerLernabschnittsdaten"),
            QStringLiteral("SchuelerLeistungsdaten"),
            QStringLiteral("SchuelerAnkreuzfloskeln"),
            QStringLiteral("SchuelerBemerkungen")};
}

void TSampleSchool::Write(TRowSink& Sink)
{
    // Referenced tables come first: school years, places, religions, teachers, subjects, year
    // groups and specialist classes before classes and courses, and those before pupils and the
    // rows that point to pupils or sections. WritePhrases needs FPhraseCount, which
    // WritePhraseCatalogue sets.
    WriteSchool(Sink);
    WriteSchoolYears(Sink);
    WritePlaces(Sink);
    WriteReligions(Sink);
    WriteTeachers(Sink);
    WriteSubjects(Sink);
    WriteYearGroups(Sink);
    WriteSpecialistClasses(Sink);
    WriteClasses(Sink);
    WriteConsentCatalogue(Sink);
    WritePhraseCatalogue(Sink);
    WriteCourses(Sink);
    WriteCourseTeachers(Sink);
    WritePupils(Sink);
    WriteGuardians(Sink);
    WritePhotos(Sink);
    WriteConsents(Sink);
    WriteSections(Sink);
    WriteMarks(Sink);
    WritePhrases(Sink);
    WriteRemarks(Sink);
}

TRandom TSampleSchool::Stream(int Kind, int ID) const
{
    // Each writer passes its own kind (10–13, 20–27, 30), so a course and a pupil with the same ID
    // get different streams. The offset of 100 keeps these apart from kinds passed to FPlan.Hash
    // directly, such as the 31 in Marks.
    return TRandom(FPlan.Hash(100 + quint64(Kind), quint64(ID)));
}

bool TSampleSchool::Rare(TRandom& Random, int PerMille, int ID, int Forced) const
{
    // The chance is drawn even for the forced ID, so the stream advances the same way in both
    // cases and later values of the row don't shift. The forced ID gets the irregularity in every
    // sample, however small. The rate is per mille, as the parameter name shows.
    const bool hit = Random.Chance(PerMille);
    return hit || ID == Forced;
}

QString TSampleSchool::Kuerzel(int Teacher) const
{
    // Teacher is a position in Teachers(), not an ID. WriteCourseTeachers and WriteRemarks produce
    // such positions with modulo and Below over the list's size.
    return FPlan.Teachers()[Teacher].Kuerzel;
}

void TSampleSchool::WriteSchool(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("EigeneSchule"),
                    {"ID", "Schulnummer", "Bezeichnung1", "Bezeichnung2", "Bezeichnung3", "Schulform", "Strasse", "PLZ",
                     "Ort", "Telefon", "Email", "Schulleitung", "Schuljahr", "SchuljahrAbschnitt", "AnzahlAbschnitte"});
    // SchuljahrAbschnitt names the running section, and AnzahlAbschnitte matches the two sections
    // per year that WriteSchoolYears writes.
    Sink.AddRow({1, Text("187654"), Text("Städtisches Gymnasium an der Lindenhöhe"), Text("Sekundarstufen I und II"),
                 Null(), Text("GY"), Text("Lindenhöhe 12–14"), Text("59423"), Text("Unna"), Text("02303 98765-0"),
                 Text(QStringLiteral("sekretariat") + MailDomain), Text("Dr. Ursula Kämpfer-O'Neill"),
                 TSchoolPlan::CurrentYear, TSchoolPlan::CurrentSection, 2});
    Sink.EndTable();
}

void TSampleSchool::WriteSchoolYears(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("Schuljahresabschnitte"), {"ID", "Jahr", "Abschnitt", "Beginn", "Ende"});
    int id = 1;
    // Two sections per year, from FirstYear through one year past the current one. Section 1 runs
    // from 1 August to 31 January, section 2 from 1 February to 31 July. The ID is 2 × (year −
    // FirstYear) + section, so FirstYear gives 1 and 2.
    for (int y = TSchoolPlan::FirstYear; y <= TSchoolPlan::CurrentYear + 1; ++y) {
        Sink.AddRow({id++, y, 1, QDate(y, 8, 1), QDate(y + 1, 1, 31)});
        Sink.AddRow({id++, y, 2, QDate(y + 1, 2, 1), QDate(y + 1, 7, 31)});
    }
    Sink.EndTable();
}

void TSampleSchool::WritePlaces(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("K_Ort"), {"ID", "PLZ", "Bezeichnung", "Kreis", "Sortierung", "Sichtbar"});
    for (int i = 0; i < SampleNames::PlaceCount; ++i) {
        const SampleNames::TPlace& p = SampleNames::Places[i];
        // The twelfth place has a Kreis of blanks only. Only the last place is written as not
        // visible.
        const QVariant kreis = i == 11 ? Text("   ") : Text(p.Kreis);
        Sink.AddRow({i + 1, Text(p.PLZ), Text(p.Name), kreis, (i + 1) * 10, i + 1 < SampleNames::PlaceCount});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteReligions(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("K_Religion"), {"ID", "Bezeichnung", "StatistikKrz", "Sortierung", "Sichtbar"});
    const char* const names[] = {"katholisch", "evangelisch",     "islamisch", "orthodox",
                                 "jüdisch",    "ohne Bekenntnis", "sonstige"};
    const char* const codes[] = {"KR", "ER", "IS", "OR", "JD", "OB", nullptr};
    // IDs 1 and 2 are the ones WritePupils gives to KR and ER pupils. The seventh entry has no
    // statistics code and is the only hidden one, and pupils are never given it.
    for (int i = 0; i < 7; ++i)
        Sink.AddRow({i + 1, Text(names[i]), codes[i] ? Text(codes[i]) : Null(), (i + 1) * 10, i < 6});
    Sink.EndTable();
}

void TSampleSchool::WriteTeachers(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("K_Lehrer"),
                    {"ID", "Kuerzel", "Nachname", "Vorname", "Geschlecht", "Amtsbezeichnung", "Geburtsdatum", "Email",
                     "Telefon", "Pflichtstunden", "Sichtbar", "Bemerkung"});
    static const char* const titles[] = {"StR", "StR'in", "OStR", "OStR'in", "StD", "StD'in", "L. i. A.", "Ref."};
    static const double hours[] = {25.5, 25.5, 25.5, 25.5, 19.5, 14.0, 12.5, 25.5};
    for (const TSchoolPlan::TTeacher& t : FPlan.Teachers()) {
        // Teacher 1 always has the zero date, and others have it at 1.5%. Of the rest, 3% have no
        // birthday.
        TRandom r = Stream(10, t.ID);
        const QString title = QString::fromUtf8(r.Pick(titles));
        QVariant born = QDate(r.Between(1958, 1996), r.Between(1, 12), r.Between(1, 28));
        if (Rare(r, 15, t.ID, 1))
            born = ZeroDate;
        else if (r.Chance(30))
            born = Null();
        // Phones are 30% null, and half of the others are mobile. The blank override (5%, always
        // for teacher 2) is drawn after Phone, so it replaces a number already drawn.
        QVariant phone = r.Chance(300) ? Null() : Text(Phone(r, r.Chance(500)));
        if (Rare(r, 50, t.ID, 2))
            phone = Text(Blanks(r));
        // A braced list is evaluated left to right, so the draws inside it happen in column order:
        // reordering or inserting columns changes every later random value of the row. Teacher 1
        // skips Remark and gets a fixed RTF text; the others get Remark with 93% null.
        Sink.AddRow({t.ID, Text(t.Kuerzel), Text(t.Nachname), Text(t.Vorname),
                     Text(r.Chance(10) ? QStringLiteral("d")
                          : t.Female   ? QStringLiteral("w")
                                       : QStringLiteral("m")),
                     Text(title), born, r.Chance(100) ? Null() : Text(Mail(t.Vorname, t.Nachname, t.ID)), phone,
                     r.Pick(hours), !r.Chance(50),
                     t.ID == 1 ? Text(Rtf(QStringLiteral("Fachleitung Mathematik – Sprechstunde dienstags, 3. Stunde")))
                               : Remark(r, SampleNames::PupilRemarks, 30, 30, 10)});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteSubjects(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("K_Fach"), {"ID", "Kuerzel", "Bezeichnung", "StatistikKrz", "Zeugnisbezeichnung",
                                               "IstFremdsprache", "Sortierung", "Sichtbar"});
    // Zeugnisbezeichnung is PP's own text, null for subjects with f % 7 == 3 (3, 10, 17, ...), and
    // otherwise the name. Kuerzel and StatistikKrz are the same code. NW is the only hidden
    // subject.
    for (int f = 1; f <= TSchoolPlan::SubjectCount; ++f) {
        const TSubjectInfo& s = SubjectInfos[f];
        const QString code = TSchoolPlan::SubjectCode(f);
        const QVariant report = f == TSchoolPlan::PP ? Text("Praktische Philosophie (Ersatzfach)")
                                : f % 7 == 3         ? Null()
                                                     : Text(s.Bezeichnung);
        Sink.AddRow(
            {f, Text(code), Text(s.Bezeichnung), Text(code), report, s.Fremdsprache, f * 10, f != TSchoolPlan::NW});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteYearGroups(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("EigeneSchule_Jahrgaenge"),
                    {"ID", "InternKrz", "ASDJahrgang", "ASDBezeichnung", "Folgejahrgang_ID", "Sortierung", "Sichtbar"});
    const char* const names[] = {"Jahrgang 5",           "Jahrgang 6",  "Jahrgang 7",       "Jahrgang 8",
                                 "Jahrgang 9",           "Jahrgang 10", "Einführungsphase", "Qualifikationsphase 1",
                                 "Qualifikationsphase 2"};
    // ID is position + 1, and Folgejahrgang_ID points at the next row, so only the last regular
    // group has none.
    for (int j = 0; j < TSchoolPlan::YearGroups; ++j) {
        const QString code = TSchoolPlan::YearGroupCode(j);
        Sink.AddRow({j + 1, Text(code), Text(code), Text(names[j]),
                     j + 1 < TSchoolPlan::YearGroups ? QVariant(j + 2) : Null(), (j + 1) * 10, true});
    }
    // A year group of the former nine-year course that nobody belongs to any more.
    Sink.AddRow(
        {TSchoolPlan::YearGroups + 1, Text("13"), Text("13"), Text("Jahrgang 13 (auslaufend)"), Null(), 100, false});
    Sink.EndTable();
}

void TSampleSchool::WriteSpecialistClasses(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("EigeneSchule_Fachklassen"),
                    {"ID", "Kennung", "Bezeichnung", "Fachrichtung", "Sortierung", "Sichtbar"});
    // IDs 1 to 3 are the only specialist classes. WriteClasses uses 1, and WriteSections picks
    // from 1 to 3 or writes 0, which matches no row here.
    Sink.AddRow({1, Text("10100"), Text("Allgemeine Hochschulreife"), Text("Allgemeinbildung"), 10, true});
    Sink.AddRow(
        {2, Text("20410"), Text("Kooperation Berufskolleg: Wirtschaft und Verwaltung"), Text("Wirtschaft"), 20, true});
    Sink.AddRow({3, Text("30720"), Text("Kooperation Berufskolleg: Technik/Naturwissenschaften"), Null(), 30, true});
    Sink.EndTable();
}

void TSampleSchool::WriteClasses(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("Versetzung"),
                    {"ID", "Klasse", "Bezeichnung", "Jahrgang_ID", "ASDKlasse", "KlassenlehrerKrz",
                     "StvKlassenlehrerKrz", "Folgeklasse", "Fachklasse_ID", "Sortierung", "Sichtbar"});
    // Each entry is a class name and its year group position j (0-based). A row's stream uses i +
    // 1, its position in this list.
    const auto& classes = FPlan.CurrentClasses();
    for (int i = 0; i < classes.size(); ++i) {
        const QString& name = classes[i].first;
        const int j = classes[i].second;
        TRandom r = Stream(11, i + 1);
        QString teacher = Kuerzel(FPlan.ClassTeacher(name, TSchoolPlan::CurrentYear));
        // 6% of classes, and always class 2, name the class teacher in the other letter case, so
        // joins on the code must ignore case.
        if (Rare(r, 60, i + 1, 2))
            teacher = OtherCase(teacher);
        const QVariant deputy =
            r.Chance(700) ? Text(Kuerzel(FPlan.DeputyTeacher(name, TSchoolPlan::CurrentYear))) : Null();
        QVariant next = Null();
        // Up to position 4, the next class keeps the letter and raises the number: "7b" at j = 2
        // gives "8b". Positions 5 to 7 lead to the next group's code, and the last group has no
        // successor.
        if (j < 5)
            next = Text(QString::number(j + 6) + name.right(1));
        else if (j < 8)
            next = Text(TSchoolPlan::YearGroupCode(j + 1));
        const QString label = j < 6 ? QStringLiteral("Klasse ") + name : QStringLiteral("Jahrgangsstufe ") + name;
        // Lower groups combine the group code with the upper-cased last letter; upper groups
        // repeat the name. Only the upper groups (j ≥ 6) point to specialist class 1.
        const QString asd = j < 6 ? TSchoolPlan::YearGroupCode(j) + name.right(1).toUpper() : name;
        Sink.AddRow({i + 1, Text(name), Text(label), j + 1, Text(asd), Text(teacher), deputy, next,
                     j >= 6 ? QVariant(1) : Null(), (i + 1) * 10, true});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteConsentCatalogue(TRowSink& Sink)
{
    // IDs come from CatalogueID, so they are 3, 4, 6, 7 and 9. The descriptions cover plain text,
    // null, RTF and blanks. The fifth entry is hidden, and WriteConsents asks only for the first
    // four.
    Sink.BeginTable(QStringLiteral("K_Datenschutz"), {"ID", "Bezeichnung", "Beschreibung", "Sortierung", "Sichtbar"});
    Sink.AddRow({CatalogueID(0), Text("Veröffentlichung von Fotos auf der Homepage der Schule"),
                 Text("Fotos von Schulveranstaltungen, auf denen die Schülerin/der Schüler zu erkennen ist."), 10,
                 true});
    Sink.AddRow({CatalogueID(1), Text("Nennung des Namens im Jahresbericht"), Null(), 20, true});
    Sink.AddRow({CatalogueID(2), Text("Weitergabe der Kontaktdaten an den Förderverein"),
                 Text(Rtf(QStringLiteral(
                     "Der Förderverein „Freunde der Lindenhöhe e. V.“ erhält Name, Anschrift und E-Mail."))),
                 30, true});
    Sink.AddRow(
        {CatalogueID(3), Text("Nutzung der Lernplattform und der schulischen E-Mail-Adresse"), Text("  "), 40, true});
    Sink.AddRow({CatalogueID(4), Text("Klassenfoto (Fotograf „Bild & Ton“ – bis 2021)"), Null(), 50, false});
    Sink.EndTable();
}

void TSampleSchool::WritePhraseCatalogue(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("K_Ankreuzfloskeln"),
                    {"ID", "Fach_ID", "Kategorie", "FloskelText", "Jahrgang", "Sortierung", "Sichtbar"});
    for (int i = 0; i < PhraseCount; ++i) {
        const TPhrase& p = Phrases[i];
        // Subject 0 becomes null and an empty Jahrgang becomes null; *p.Jahrgang tests only the
        // first character. Index 14 is the one hidden phrase.
        Sink.AddRow({CatalogueID(i), p.Fach ? QVariant(p.Fach) : Null(), Text(p.Kategorie), Text(p.Text),
                     *p.Jahrgang ? Text(p.Jahrgang) : Null(), (i + 1) * 10, i != 14});
    }
    // Set while the catalogue is written, so WritePhrases picks only indices that exist here.
    FPhraseCount = PhraseCount;
    Sink.EndTable();
}

void TSampleSchool::WriteCourses(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("Kurse"), {"ID", "Jahr", "Abschnitt", "KurzBez", "Fach_ID", "Jahrgang_ID",
                                              "KursartKrz", "Wochenstunden", "LehrerKrz", "Sortierung", "Sichtbar"});
    for (const TSchoolPlan::TCourse& c : FPlan.Courses()) {
        TRandom r = Stream(12, c.ID);
        QString teacher = Kuerzel(c.Teacher);
        if (Rare(r, 20, c.ID, 3))
            teacher = OtherCase(teacher);
        // Fach 0 marks a working group, which gets neither subject nor year group. Course teachers
        // are shown in the other case at 2% and always for course 3.
        const bool group = c.Fach == 0;
        Sink.AddRow({c.ID, c.Year, c.Abschnitt, Text(c.KurzBez), group ? Null() : QVariant(c.Fach),
                     group ? Null() : QVariant(c.YearGroup + 1), Text(c.Kursart), c.Wochenstunden, Text(teacher),
                     c.Group * 10, true});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteCourseTeachers(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("KursLehrer"), {"ID", "Kurs_ID", "LehrerKrz", "Anteil"});
    int id = 1;
    const int teachers = int(FPlan.Teachers().size());
    for (const TSchoolPlan::TCourse& c : FPlan.Courses()) {
        TRandom r = Stream(13, c.ID);
        // Working groups are led by two; some courses share their hours.
        if (c.Fach == 0 || r.Chance(200))
            Sink.AddRow({id++, c.ID, Text(Kuerzel((c.Teacher + 1 + r.Below(teachers - 1)) % teachers)),
                         c.Fach == 0 ? 1.0 : 0.5});
    }
    Sink.EndTable();
}

void TSampleSchool::WritePupils(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("Schueler"), {"ID",
                                                 "Name",
                                                 "Vorname",
                                                 "Rufname",
                                                 "Geschlecht",
                                                 "Status",
                                                 "Klasse",
                                                 "Jahrgang_ID",
                                                 "AktSchuljahr",
                                                 "AktAbschnitt",
                                                 "Geburtsdatum",
                                                 "Geburtsort",
                                                 "Religion_ID",
                                                 "Staatsangehoerigkeit",
                                                 "Strasse",
                                                 "Ort_ID",
                                                 "Telefon",
                                                 "Email",
                                                 "Aufnahmedatum",
                                                 "Entlassdatum",
                                                 "Volljaehrig",
                                                 "Bemerkungen",
                                                 "GeaendertAm",
                                                 "Mobilnummer"});
    static const char* const nations[] = {"TUR", "POL", "SYR", "ITA", "GRC", "HRV", "ROU", "VNM", "UKR", "IRL"};
    for (const TPupil& p : FPlan.Pupils()) {
        TRandom r = Stream(20, p.ID);
        // Names are drawn for every pupil, including the first three, so their streams stay in
        // step with the other pupils' draws.
        QString name = SampleNames::Surnames.Pick(r);
        QString first = (p.Female ? SampleNames::GirlsNames : SampleNames::BoysNames).Pick(r);
        // The first three pupils carry an umlaut, an apostrophe and letters Windows-1252 lacks.
        if (p.ID == 1)
            name = QStringLiteral("Müller"), first = p.Female ? QStringLiteral("Jördis") : QStringLiteral("Sören");
        else if (p.ID == 2)
            name = QStringLiteral("O'Brien"), first = p.Female ? QStringLiteral("Siobhán") : QStringLiteral("Seán");
        else if (p.ID == 3)
            name = QStringLiteral("Łukasiewicz"),
            first = p.Female ? QStringLiteral("Łucja") : QStringLiteral("Mikołaj");
        // 15% get a second first name. Rufname is the first name at 20%, else blanks at 6%, else
        // null; the second chance is drawn only when the first fails.
        const QString given = r.Chance(150)
                                  ? first + u' ' + (p.Female ? SampleNames::GirlsNames : SampleNames::BoysNames).Pick(r)
                                  : first;
        QVariant called = Null();
        if (r.Chance(200))
            called = Text(first);
        else if (r.Chance(60))
            called = Text(Blanks(r));

        // The last section gives the current class and period; the year group ID is position + 1.
        // A pupil without sections and with Status 0 is placed in group ID 1 of the entry year's
        // first section.
        const TSection* last = p.Sections.isEmpty() ? nullptr : &p.Sections.last();
        QVariant klasse = Null(), yearGroup = Null(), year = Null(), section = Null();
        if (last) {
            klasse = Text(Rare(r, 30, p.ID, 1) ? OtherCase(last->Klasse) : last->Klasse);
            yearGroup = last->YearGroup + 1;
            year = last->Year;
            section = last->Abschnitt;
        } else if (p.Status == 0) {
            yearGroup = 1;
            year = p.EntryYear;
            section = 1;
        }

        // The birth year is the entry year minus the entry group position minus 10, one year
        // earlier at 15%: entry group position 2 gives 12 years before entry.
        QDate birthday(p.EntryYear - p.EntryYearGroup - 10 - (r.Chance(150) ? 1 : 0), r.Between(1, 12),
                       r.Between(1, 28));
        QVariant born = birthday;
        // The placeholder dates replace only the written value. birthday keeps the real date, so
        // Volljaehrig is still computed from it. Only a null birthday clears birthday, which makes
        // Volljaehrig false.
        if (Rare(r, 3, p.ID, 4))
            born = QDate(1900, 1, 1);
        else if (Rare(r, 2, p.ID, 5))
            born = ZeroDate;
        else if (r.Chance(5))
            born = Null(), birthday = QDate();
        QVariant birthplace = Text(SampleNames::Birthplaces.Pick(r));
        if (r.Chance(100))
            birthplace = Null();
        else if (r.Chance(50))
            birthplace = Text(Blanks(r));

        // KR and ER map to K_Religion IDs 1 and 2. Other pupils get 20% null or an ID from 3 to 6,
        // never the hidden 7.
        QVariant religion = p.Religion == TSchoolPlan::KR   ? 1
                            : p.Religion == TSchoolPlan::ER ? 2
                            : r.Chance(200)                 ? Null()
                                                            : QVariant(r.Between(3, 6));
        // 2% null, else "DEU" at 85%, else one of the listed codes.
        const QVariant nation = r.Chance(20) ? Null() : r.Chance(850) ? Text("DEU") : Text(r.Pick(nations));
        const QVariant street = r.Chance(20) ? Null()
                                             : Text(QStringLiteral("%1 %2%3")
                                                        .arg(SampleNames::Streets.Pick(r))
                                                        .arg(r.Between(1, 120))
                                                        .arg(r.Chance(50) ? QStringLiteral("a") : QString()));
        // 70% live in one of the first ten places, the rest anywhere in K_Ort; every value is a
        // valid place ID.
        const int place = r.Chance(700) ? r.Between(1, 10) : r.Between(1, SampleNames::PlaceCount);
        QVariant phone = r.Chance(400) ? Null() : Text(Phone(r, false));
        if (Rare(r, 30, p.ID, 1))
            phone = Text(Blanks(r));
        const QVariant mail = r.Chance(400) ? Text(Mail(first, name, p.ID)) : Null();

        // A pupil whose entry year is FirstYear came before the data begins, so admission is set
        // back by the entry group position: position 3 means three years before FirstYear.
        const int startYear = p.EntryYear == TSchoolPlan::FirstYear ? p.EntryYear - p.EntryYearGroup : p.EntryYear;
        QVariant admitted = QDate(startYear, 8, r.Between(1, 20));
        if (Rare(r, 5, p.ID, 6))
            admitted = ZeroDate;
        QVariant left = Null();
        // The far-future date goes to 0.3% and always to pupil 2. For Status 8 or 9, the leaving
        // date is the end of the last section, so that branch depends on such pupils having at
        // least one section: section 1 ends on 31 January and section 2 on 31 July of the
        // following calendar year.
        if (Rare(r, 3, p.ID, 2))
            left = QDate(2999, 12, 31);
        else if (p.Status == 8 || p.Status == 9)
            left = last->Abschnitt == 1 ? QDate(last->Year + 1, 1, 31) : QDate(last->Year + 1, 7, 31);
        else if (r.Chance(5))
            left = QDate(2099, 7, 31);
        // Measured against the fixed Today, not the clock, so the flag doesn't change from one run
        // to the next.
        const bool adult = birthday.isValid() && birthday.addYears(18) <= Today;
        // Pupil 1 always gets an RTF remark from PupilRemarks entry 9. Others get Remark at 8%
        // plain, 8% RTF, 2% blanks and otherwise null.
        const QVariant remark =
            p.ID == 1 ? Text(Rtf(SampleNames::PupilRemarks.At(9))) : Remark(r, SampleNames::PupilRemarks, 80, 80, 20);
        // The date is drawn before the time, because the argument is evaluated before DuringSchool
        // draws.
        const QVariant changed = DuringSchool(r, RandomDate(r, TSchoolPlan::FirstYear, TSchoolPlan::CurrentYear));
        const QVariant mobile = r.Chance(350) ? Text(Phone(r, true)) : Null();

        Sink.AddRow({p.ID,
                     Text(name),
                     Text(given),
                     called,
                     Text(r.Chance(5) ? QStringLiteral("d")
                          : p.Female  ? QStringLiteral("w")
                                      : QStringLiteral("m")),
                     p.Status,
                     klasse,
                     yearGroup,
                     year,
                     section,
                     born,
                     birthplace,
                     religion,
                     nation,
                     street,
                     place,
                     phone,
                     mail,
                     admitted,
                     left,
                     adult,
                     remark,
                     changed,
                     mobile});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteGuardians(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerErzieher"),
                    {"ID", "Schueler_ID", "ErzieherArt", "Anrede", "Name", "Vorname", "Strasse", "Ort_ID", "Telefon",
                     "Email", "Anschreiben", "Sortierung"});
    int id = 1;
    for (const TPupil& p : FPlan.Pupils()) {
        TRandom r = Stream(21, p.ID);
        // 5% have no guardian, 32% of the rest have one, and the others have two. Family name,
        // street and place are drawn once per pupil, so two guardians usually share them.
        const int count = r.Chance(50) ? 0 : r.Chance(320) ? 1 : 2;
        const QString family = SampleNames::Surnames.Pick(r);
        const QString street = QStringLiteral("%1 %2").arg(SampleNames::Streets.Pick(r)).arg(r.Between(1, 120));
        const int place = r.Chance(700) ? r.Between(1, 10) : r.Between(1, SampleNames::PlaceCount);
        for (int g = 0; g < count; ++g) {
            // The first guardian is a mother at 85%, the second only at 10%, which mostly gives a
            // mother and a father.
            const bool mother = g == 0 ? !r.Chance(150) : r.Chance(100);
            QString kind = mother ? QStringLiteral("Mutter") : QStringLiteral("Vater");
            if (r.Chance(20))
                kind = mother ? QStringLiteral("Pflegemutter") : QStringLiteral("Vormund");
            const QString first = (mother ? SampleNames::AdultFemaleNames : SampleNames::AdultMaleNames).Pick(r);
            // 80% carry the household's surname. Street and place are each dropped at 15%,
            // independently of each other.
            const QString last = r.Chance(800) ? family : SampleNames::Surnames.Pick(r);
            QVariant phone = r.Chance(250) ? Null() : Text(Phone(r, r.Chance(600)));
            if (r.Chance(20))
                phone = Text(Blanks(r));
            // Mail falls back to the pupil's ID, so both guardians of one pupil can get the same
            // fallback address. The first guardian is always addressed; the second at 70%.
            Sink.AddRow({id++, p.ID, Text(kind), Text(mother ? "Frau" : "Herr"), Text(last), Text(first),
                         r.Chance(850) ? Text(street) : Null(), r.Chance(850) ? QVariant(place) : Null(), phone,
                         r.Chance(550) ? Text(Mail(first, last, p.ID)) : Null(), g == 0 || r.Chance(700), g + 1});
        }
    }
    Sink.EndTable();
}

void TSampleSchool::WritePhotos(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerFoto"), {"Schueler_ID", "Foto", "Aufnahmedatum"});
    for (const TPupil& p : FPlan.Pupils()) {
        TRandom r = Stream(22, p.ID);
        // Pupil 1 always has a photo, and the others have one at 35%.
        if (!(p.ID == 1 || r.Chance(350)))
            continue;
        // The photo is dated in September of the last section's year, or of the current year for
        // pupils without sections. Pupil 2 always, and 0.5% of the others, get a far-future date;
        // 5% get none.
        const int year = p.Sections.isEmpty() ? TSchoolPlan::CurrentYear : p.Sections.last().Year;
        QVariant taken = QDate(year, 9, r.Between(1, 30));
        if (Rare(r, 5, p.ID, 2))
            taken = QDate(2099, 1, 1);
        else if (r.Chance(50))
            taken = Null();
        Sink.AddRow({p.ID, Photo(r), taken});
    }
    Sink.EndTable();
}

void TSampleSchool::WriteConsents(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerDatenschutz"), {"Schueler_ID", "Datenschutz_ID", "Zustimmung", "Datum"});
    for (const TPupil& p : FPlan.Pupils()) {
        TRandom r = Stream(23, p.ID);
        // Consent is asked in August of the entry year, and each answer is dated within 30 days of
        // that day.
        const QDate asked(p.EntryYear, 8, r.Between(1, 28));
        // The four visible consents; the last entry of the catalogue is no longer asked for.
        for (int d = 0; d < 4; ++d)
            if (r.Chance(920))
                Sink.AddRow({p.ID, CatalogueID(d), r.Chance(780),
                             r.Chance(50) ? Null() : QVariant(asked.addDays(r.Below(30)))});
    }
    Sink.EndTable();
}

QList<TSampleSchool::TMark> TSampleSchool::Marks(const TPupil& Pupil, const TSection& Section) const
{
    // Seeded by the section ID alone, so WriteSections and WriteMarks get identical marks from
    // their separate calls.
    TRandom r = Stream(30, Section.ID);
    const bool current = Section.Year == TSchoolPlan::CurrentYear && Section.Abschnitt == TSchoolPlan::CurrentSection;
    QList<TMark> marks;
    for (const TSchoolPlan::TSubjectSlot& slot : FPlan.Subjects(Pupil, Section.YearGroup)) {
        TMark m{slot, QString(), 0.0};
        // The subject suits some pupils better than others.
        const double bias = double(int(FPlan.Hash(31, quint64(Pupil.ID), quint64(slot.Fach)) % 13) - 6) / 6.0;
        // The value is on the grade scale, where lower is better, and is clamped to [0.67, 6].
        // Ability 25, bias 0.5 and a draw of 8 give 2.5 + 0.3 + 0.25 = 3.05.
        const double value = qBound(0.67, Pupil.Ability / 10.0 + bias * 0.6 + (r.Below(13) - 6) / 8.0, 6.0);
        // In the running section only 20% of marks are given. The others keep an empty NotenKrz
        // and Value 0, which WriteSections leaves out of the average and WriteMarks writes as
        // null.
        if (current && !r.Chance(200)) {
            // Marks of the running section are not given yet.
        } else if (slot.Fach == TSchoolPlan::SP && r.Chance(15)) {
            // Sport marks are AT at 70% and NB otherwise, and keep Value 0.
            m.NotenKrz = r.Chance(700) ? QStringLiteral("AT") : QStringLiteral("NB");
        } else if (Section.YearGroup < 6) {
            // The value is rounded to thirds, and the tendency is the gap to the nearest whole
            // grade. 3.05 gives 9 thirds: "3", Value 3.0. 2.7 gives 8: grade 3, tendency −1, "3+".
            // 3.4 gives 10: "3-". The clamp keeps the results between "1+" and "6".
            const int thirds = qRound(value * 3);
            const int grade = (thirds + 1) / 3;
            const int tendency = thirds - grade * 3;
            m.NotenKrz = QString::number(grade)
                         + (tendency < 0   ? QStringLiteral("+")
                            : tendency > 0 ? QStringLiteral("-")
                                           : QString());
            m.Value = thirds / 3.0;
        } else {
            // In the upper groups, 6 − value is scaled to 0..15 points: 3.05 gives round(8.85) =
            // 9, written as "09", and Value (17 − 9) / 3 ≈ 2.67. So 15 points map to 0.67 and 0
            // points to 5.67.
            const int points = qBound(0, qRound((6.0 - value) * 3.0), 15);
            m.NotenKrz = QStringLiteral("%1").arg(points, 2, 10, QLatin1Char('0'));
            m.Value = (17 - points) / 3.0;
        }
        marks.append(m);
    }
    return marks;
}

void TSampleSchool::WriteSections(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerLernabschnittsdaten"),
                    {"ID", "Schueler_ID", "Jahr", "Abschnitt", "Klasse", "Klassenlehrer", "Jahrgang_ID", "ASDJahrgang",
                     "Fachklasse_ID", "Schulbesuchsjahre", "Konferenzdatum", "Zeugnisdatum", "VersetzungKrz",
                     "Wiederholung", "SummeFehlstd", "SummeFehlstdUnentsch", "Notendurchschnitt", "ZeugnisBemerkung",
                     "Foerderschwerpunkt"});
    static const char* const needs[] = {"LE", "ES", "SQ", "KM"};
    for (const TPupil& p : FPlan.Pupils()) {
        for (int k = 0; k < p.Sections.size(); ++k) {
            const TSection& s = p.Sections[k];
            TRandom r = Stream(24, s.ID);
            const bool current = s.Year == TSchoolPlan::CurrentYear && s.Abschnitt == TSchoolPlan::CurrentSection;
            // The class is in the other case at 3% and for section 3, the class teacher at 5% and
            // for section 1. The teacher is the one the plan gives for that class and year.
            const QString klasse = Rare(r, 30, s.ID, 3) ? OtherCase(s.Klasse) : s.Klasse;
            QString teacher = Kuerzel(FPlan.ClassTeacher(s.Klasse, s.Year));
            if (Rare(r, 50, s.ID, 1))
                teacher = OtherCase(teacher);
            QVariant yearGroup = s.YearGroup + 1;
            if (Rare(r, 10, s.ID, 4))
                yearGroup = 99; // a year group that was deleted
            QString asd = TSchoolPlan::YearGroupCode(s.YearGroup);
            // At 3% (always for section 2), the ASD year group is wrong: in the lower groups it is
            // sometimes the bare number (position 2 gives "7"), else the previous group's code,
            // clamped at the first.
            if (Rare(r, 30, s.ID, 2))
                asd = s.YearGroup < 6 && r.Chance(500) ? QString::number(s.YearGroup + 5)
                                                       : TSchoolPlan::YearGroupCode(qMax(0, s.YearGroup - 1));
            // Upper-group sections name a specialist class at 25%. At 4%, and always for section
            // 1, the value is 0, which is no ID in EigeneSchule_Fachklassen.
            QVariant specialist = s.YearGroup >= 6 && r.Chance(250) ? QVariant(r.Between(1, 3)) : Null();
            if (Rare(r, 40, s.ID, 1))
                specialist = 0;
            // The conference is in late January for section 1 and in June for section 2. The
            // running section gets no report date.
            const QDate conference =
                s.Abschnitt == 1 ? QDate(s.Year + 1, 1, r.Between(18, 27)) : QDate(s.Year + 1, 6, r.Between(12, 24));
            const QVariant report =
                current ? Null()
                        : QVariant(s.Abschnitt == 1 ? QDate(s.Year + 1, 1, 31) : QDate(s.Year + 1, 7, r.Between(1, 8)));
            QVariant outcome = Null();
            // Only a finished section 2 has an outcome. "N" when the following section repeats the
            // year, "A" when leaving with Status 8, null when leaving with another status, else
            // "V".
            if (s.Abschnitt == 2 && !current) {
                const bool repeats = k + 1 < p.Sections.size() && p.Sections[k + 1].Repeat;
                outcome = Text(repeats ? "N" : s.Leaving ? (p.Status == 8 ? "A" : "") : "V");
                if (outcome.toString().isEmpty())
                    outcome = Null();
            }
            QVariant missed = Null(), unexcused = Null();
            if (!current) {
                // 15% have no absences, the rest 0–64 hours. Unexcused hours are 0 at 80%,
                // otherwise at most the smaller of the total and 12.
                const int m = r.Chance(150) ? 0 : r.Between(0, 64);
                missed = m;
                unexcused = r.Chance(800) ? 0 : r.Between(0, qMin(m, 12));
            }
            // Only values above 0 count, which leaves out ungiven and AT/NB marks. 2.0, 3.0 and
            // 2.67 average 2.56 after rounding to two decimals; no counted mark gives null.
            double sum = 0;
            int given = 0;
            for (const TMark& mark : Marks(p, s))
                if (mark.Value > 0)
                    sum += mark.Value, ++given;
            const QVariant average = given ? QVariant(std::round(sum / given * 100.0) / 100.0) : Null();
            // Schulbesuchsjahre is the group position plus 5, one more in a repeated year:
            // position 2 repeated gives 8.
            Sink.AddRow({s.ID, p.ID, s.Year, s.Abschnitt, Text(klasse), Text(teacher), yearGroup, Text(asd), specialist,
                         s.YearGroup + 5 + (s.Repeat ? 1 : 0), conference, report, outcome, s.Repeat, missed, unexcused,
                         average, Remark(r, SampleNames::ReportRemarks, 80, 60, 20),
                         r.Chance(20) ? Text(r.Pick(needs)) : Null()});
        }
    }
    Sink.EndTable();
}

void TSampleSchool::WriteMarks(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerLeistungsdaten"),
                    {"ID", "Abschnitt_ID", "Fach_ID", "Kurs_ID", "Kursart", "NotenKrz", "Fachlehrer", "Wochenstunden",
                     "Fehlstunden", "FehlstundenUnentsch", "Warnung", "Sortierung", "Lernentwicklung", "GeaendertAm"});
    // One counter numbers the marks of all pupils and sections, and it is also the forced ID for
    // Rare: mark 1 always has Kurs_ID 0, and mark 2 always has its teacher in the other case.
    qlonglong id = 1;
    const auto& courses = FPlan.Courses();
    for (const TPupil& p : FPlan.Pupils()) {
        for (const TSection& s : p.Sections) {
            TRandom r = Stream(25, s.ID);
            const QList<TMark> marks = Marks(p, s);
            for (int k = 0; k < marks.size(); ++k, ++id) {
                const TMark& m = marks[k];
                // 0 means no course and becomes null. Otherwise course k is read at courses[k −
                // 1], so the plan's course IDs must run from 1 in list order.
                const int course = FPlan.CourseOf(p, s, m.Slot);
                QVariant courseId = course ? QVariant(course) : Null();
                if (Rare(r, 20, int(id), 1))
                    courseId = 0;
                QString teacher = course ? Kuerzel(courses[course - 1].Teacher)
                                         : Kuerzel(FPlan.SubjectTeacher(s.Klasse, m.Slot.Fach, s.Year));
                if (Rare(r, 40, int(id), 2))
                    teacher = OtherCase(teacher);
                const bool given = !m.NotenKrz.isEmpty();
                QVariant missed = Null(), unexcused = Null();
                // Absences are written only where a mark is given. Unexcused hours are 0 at 85% or
                // when there are no hours, else from 1 to min(h, 4). The chance is drawn before h
                // is tested.
                if (given) {
                    const int h = r.Chance(300) ? 0 : r.Between(1, 14);
                    missed = h;
                    unexcused = r.Chance(850) || h == 0 ? 0 : r.Between(1, qMin(h, 4));
                }
                QVariant progress = Null();
                // Only the first two year groups carry learning development texts.
                if (s.YearGroup <= 1)
                    progress = Remark(r, SampleNames::ProgressRemarks, 40, 30, 10);
                const QDate day =
                    s.Abschnitt == 1 ? QDate(s.Year + 1, 1, r.Between(8, 28)) : QDate(s.Year + 1, 6, r.Between(8, 28));
                // Warnung is set for section 1 when the value is 4.6 or worse: "5+" (14/3 ≈ 4.67)
                // and 03 points or fewer qualify, "4-" (4.33) and 04 points don't. Ungiven marks
                // (Value 0) never warn.
                Sink.AddRow({id, s.ID, m.Slot.Fach, courseId, Text(m.Slot.Kursart), given ? Text(m.NotenKrz) : Null(),
                             Text(teacher), m.Slot.Wochenstunden, missed, unexcused, s.Abschnitt == 1 && m.Value >= 4.6,
                             (k + 1) * 10, progress, DuringSchool(r, day)});
            }
        }
    }
    Sink.EndTable();
}

void TSampleSchool::WritePhrases(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerAnkreuzfloskeln"),
                    {"ID", "Abschnitt_ID", "Floskel_ID", "Fach_ID", "Stufe"});
    int id = 1;
    for (const TPupil& p : FPlan.Pupils()) {
        for (const TSection& s : p.Sections) {
            // Only the first three year groups get phrase rows.
            if (s.YearGroup > 2)
                continue;
            TRandom r = Stream(26, s.ID);
            // A handful of distinct phrases per report of the year groups 5 to 7.
            const int count = r.Between(5, 10);
            const int start = r.Below(FPhraseCount);
            const int step = 1 + r.Below(3);
            for (int k = 0; k < count; ++k) {
                // The offsets k × step reach at most 9 × 3 = 27, below the 30 catalogue entries,
                // so a report never repeats a phrase. A catalogue of 28 or fewer could. Start 28
                // with step 3 gives 28, 1, 4, ...
                const int phrase = (start + k * step) % FPhraseCount;
                const int fach = Phrases[phrase].Fach;
                Sink.AddRow({id++, s.ID, CatalogueID(phrase), fach ? QVariant(fach) : Null(), r.Between(1, 5)});
            }
        }
    }
    Sink.EndTable();
}

void TSampleSchool::WriteRemarks(TRowSink& Sink)
{
    Sink.BeginTable(QStringLiteral("SchuelerBemerkungen"),
                    {"ID", "Schueler_ID", "Datum", "Kategorie", "Bemerkung", "LehrerKrz", "Vertraulich"});
    static const char* const kinds[] = {"Elterngespräch", "Pädagogische Maßnahme", "Attest", "Lob",
                                        "Verspätung",     "Ordnungsmaßnahme"};
    int id = 1;
    const int teachers = int(FPlan.Teachers().size());
    for (const TPupil& p : FPlan.Pupils()) {
        TRandom r = Stream(27, p.ID);
        // 35% have no remark. Of the others, 54% have one, and of the rest 67% two, the remainder
        // three.
        const int n = r.Chance(350) ? 0 : r.Chance(540) ? 1 : r.Chance(670) ? 2 : 3;
        for (int k = 0; k < n; ++k, ++id) {
            QVariant day =
                DuringSchool(r, RandomDate(r, qMax(TSchoolPlan::FirstYear, p.EntryYear), TSchoolPlan::CurrentYear));
            if (Rare(r, 10, id, 1))
                day = QDateTime(ZeroDate, QTime(0, 0));
            else if (Rare(r, 5, id, 2))
                day = QDateTime(QDate(2999, 12, 31), QTime(0, 0));
            QVariant text = Text(SampleNames::PupilRemarks.Pick(r));
            // The chosen text is RTF at 45%, else blanks at 5%. Any teacher may be named, and 10%
            // of remarks are confidential.
            if (r.Chance(450))
                text = Text(Rtf(text.toString()));
            else if (r.Chance(50))
                text = Text(Blanks(r));
            QString teacher = Kuerzel(r.Below(teachers));
            if (Rare(r, 30, id, 3))
                teacher = OtherCase(teacher);
            Sink.AddRow({id, p.ID, day, Text(r.Pick(kinds)), text, Text(teacher), r.Chance(100)});
        }
    }
    Sink.EndTable();
}
