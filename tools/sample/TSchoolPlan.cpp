/*
 * Builds a reproducible sample school from a pupil count and a seed: teachers with unique
 * abbreviations, classes per year group, pupils with their school sections year by year, and the
 * courses those sections need. Every random choice starts from Hash, which mixes FSeed with a
 * fixed tag and the IDs concerned, so the same seed gives the same school in every process. The
 * constructor runs the steps in a fixed order: classes need FLetters, pupil sections feed the
 * course counts, and teacher picks take the size of FTeachers. CourseOf and the teacher methods
 * later answer from FCourseGroups and Hash alone.
 */
#include "TSchoolPlan.h"

#include "SampleNames.h"
#include "TRandom.h"

#include <QMap>
#include <QSet>

namespace {

// Scrambles all 64 bits so that neighbouring inputs, such as consecutive IDs, give unrelated
// outputs; the multiplications wrap modulo 2^64.
quint64 Mix(quint64 X)
{
    X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ULL;
    X = (X ^ (X >> 27)) * 0x94D049BB133111EBULL;
    return X ^ (X >> 31);
}

// FNV-1a over the UTF-16 code units: unlike qHash, the same in every process.
quint64 TextHash(const QString& Text)
{
    quint64 h = 0xCBF29CE484222325ULL;
    for (const QChar c : Text) {
        h ^= c.unicode();
        h *= 0x100000001B3ULL;
    }
    return h;
}

// Upper case without accents, the way a case- and accent-insensitive collation (MariaDB's
// utf8mb4_general_ci) compares: two abbreviations with the same key would break a unique index.
QString CollationKey(const QString& Text)
{
    QString key;
    // Upper case first, then decomposition: "Müller" becomes "MÜLLER", NFD splits Ü into U plus a
    // combining diaeresis, and dropping the non-spacing mark leaves "MULLER".
    for (const QChar c : Text.toUpper().normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // These letters have no canonical decomposition, so NFD leaves them whole and they are
        // mapped to a plain letter by hand.
        switch (c.unicode()) {
        case 0x0141: key += u'L'; break; // Ł
        case 0x0110: key += u'D'; break; // Đ
        case 0x00D8: key += u'O'; break; // Ø
        case 0x00DF: key += u'S'; break; // ß
        case 0x0131: key += u'I'; break; // ı
        default: key += c; break;
        }
    }
    return key;
}

// The letters of a name in upper case, for abbreviations.
QString Letters(const QString& Name)
{
    QString out;
    // Spaces, hyphens and apostrophes are dropped, so "von Berg" gives "VONBERG".
    for (const QChar c : Name)
        if (c.isLetter())
            out += c.toUpper();
    return out;
}

} // namespace

TSchoolPlan::TSchoolPlan(int Pupils, quint64 Seed) : FSeed(Seed)
{
    // At least 14 teachers, otherwise one per 13 pupils: 260 pupils give 20.
    PlanTeachers(qMax(14, Pupils / 13));
    // Classes of about 27 pupils. Nine year groups are there in the first school year, then one
    // new year group comes each year, and some pupils join in the upper school.
    const double perYearGroup = Pupils * 0.97 / (9 + (CurrentYear - FirstYear) * 1.15);
    // With 1000 pupils and the two years 4 apart, perYearGroup = 970 / 13.6 ≈ 71.3, and 71.3 / 27
    // rounds to 3 classes, a to c. The bound keeps the letter within a to z. Year groups 6 to 8
    // always get a single class.
    for (int j = 0; j < YearGroups; ++j)
        FLetters[j] = j < 6 ? qBound(1, qRound(perYearGroup / 27.0), 26) : 1;
    for (int j = 0; j < YearGroups; ++j)
        for (int l = 0; l < FLetters[j]; ++l)
            FClasses.append({ClassName(j, l), j});
    // PlanPupils reads FLetters, and PlanCourses counts the sections PlanPupils creates, so these
    // calls must keep this order.
    PlanPupils(Pupils);
    PlanCourses();
}

// Each part is folded into the running value before mixing, so the order of the parts matters:
// Hash(2, 5) and Hash(5, 2) differ. Callers use distinct first parts (1 to 9) so that their
// streams never coincide.
quint64 TSchoolPlan::Hash(quint64 A, quint64 B, quint64 C, quint64 D) const
{
    quint64 h = Mix(FSeed + 0x9E3779B97F4A7C15ULL);
    for (const quint64 part : {A, B, C, D})
        h = Mix(h ^ (part + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)));
    return h;
}

QString TSchoolPlan::SubjectCode(int Fach)
{
    // Indexed by subject number with an empty entry 0, so Fach must lie in 0 to 24 and the table
    // must follow the order of the subject constants.
    static const char* const codes[] = {"",   "D",  "M",  "E",  "F",  "L",  "S",  "BI", "CH", "PH", "EK", "GE", "PK",
                                        "SW", "KR", "ER", "PP", "SP", "MU", "KU", "IF", "PA", "LI", "PL", "NW"};
    return QString::fromLatin1(codes[Fach]);
}

QString TSchoolPlan::YearGroupCode(int YearGroup)
{
    // Year group 0 to 8: the first six are grades 5 to 10, then the three upper-school stages.
    static const char* const codes[] = {"05", "06", "07", "08", "09", "10", "EF", "Q1", "Q2"};
    return QString::fromLatin1(codes[YearGroup]);
}

QString TSchoolPlan::ClassName(int YearGroup, int Letter) const
{
    // Upper year groups have one class named after the group, and Letter is ignored; otherwise (2,
    // 1) gives "7b".
    if (YearGroup >= 6)
        return YearGroupCode(YearGroup);
    return QString::number(YearGroup + 5) + QChar(u'a' + Letter);
}

void TSchoolPlan::PlanTeachers(int Count)
{
    // One stream serves all teachers, so each teacher depends on the draws for every teacher
    // before.
    TRandom r(Hash(1));
    QSet<QString> keys;
    for (int i = 0; i < Count; ++i) {
        TTeacher t;
        t.ID = i + 1;
        t.Female = r.Chance(620);
        t.Nachname = SampleNames::Surnames.Pick(r);
        t.Vorname = (t.Female ? SampleNames::AdultFemaleNames : SampleNames::AdultMaleNames).Pick(r);
        // The X padding keeps every candidate long enough: surname "Li" gives "LIX".
        const QString last = Letters(t.Nachname) + QStringLiteral("XXX");
        const QString first = Letters(t.Vorname) + QStringLiteral("X");
        // For "Müller", "Anna" the candidates are "MÜL", "MÜA", "MAN", then "MÜ2" to "MÜ9".
        // Uniqueness is checked on the collation key, so "MÜL" clashes with an existing "MUL".
        QStringList candidates = {last.left(3), last.left(2) + first.left(1), last.left(1) + first.left(2)};
        for (int n = 2; n <= 9; ++n)
            candidates << last.left(2) + QString::number(n);
        // Letters never yields digits, so "L" followed by the unique ID cannot match any other
        // candidate form, and Kuerzel is always set.
        candidates << QStringLiteral("L%1").arg(t.ID);
        for (const QString& c : candidates)
            if (!keys.contains(CollationKey(c))) {
                t.Kuerzel = c;
                break;
            }
        keys.insert(CollationKey(t.Kuerzel));
        FTeachers.append(t);
    }
}

void TSchoolPlan::PlanPupils(int Count)
{
    // Section IDs run on across all pupils, so they are unique for the whole school.
    int nextSection = 1;
    for (int i = 0; i < Count; ++i) {
        TPupil p;
        p.ID = i + 1;
        // Each pupil gets their own stream, so a pupil's data does not depend on how many pupils
        // come before.
        TRandom r(Hash(2, quint64(p.ID)));
        p.Female = r.Chance(490);
        p.Religion = r.Chance(400) ? KR : r.Chance(580) ? ER : PP;
        p.Language2 = r.Chance(550) ? F : L;
        static const int electives[] = {IF, SW, S};
        p.Elective = r.Pick(electives);
        p.Science = r.Chance(500) ? CH : PH;
        p.Society = r.Chance(500) ? EK : SW;
        p.Arts = r.Chance(550) ? KU : MU;
        static const int advanced[] = {D, M, E, BI, GE};
        p.Advanced1 = r.Pick(advanced);
        // Drawn again until it differs from Advanced1; with five choices, this ends.
        do
            p.Advanced2 = r.Pick(advanced);
        while (p.Advanced2 == p.Advanced1);
        p.KeepsLanguage2 = r.Chance(400);
        p.Ability = r.Between(12, 42);

        // ID 7 gives status 0, ID 11 gives status 1. A pupil matching both tests, such as ID 457,
        // takes status 0.
        if (p.ID % 50 == 7 || p.ID % 97 == 11) {
            // Admitted for the next school year, or on the waiting list: no sections yet.
            p.Status = p.ID % 50 == 7 ? 0 : 1;
            p.EntryYear = CurrentYear + 1;
            p.EntryYearGroup = 0;
            FPupils.append(p);
            continue;
        }
        // Below 900, the pupil was there in the first year, spread over the nine year groups by
        // start / 100. Otherwise, each later year has a band of 115: start 1010 gives FirstYear +
        // 1, since 110 / 115 is 0.
        const int start = r.Below(900 + 115 * (CurrentYear - FirstYear));
        if (start < 900) {
            p.EntryYear = FirstYear;
            p.EntryYearGroup = start / 100;
        } else {
            p.EntryYear = FirstYear + 1 + (start - 900) / 115;
            p.EntryYearGroup = r.Chance(130) ? 6 : r.Chance(50) ? r.Between(1, 5) : 0;
        }

        int j = p.EntryYearGroup;
        int letter = r.Below(FLetters[j]);
        bool repeat = false;
        p.Status = 2;
        for (int y = p.EntryYear; y <= CurrentYear; ++y) {
            bool left = false;
            // Up to two sections per school year, and in the current year only up to
            // CurrentSection. A pupil may leave after the first section of a past year.
            for (int a = 1; a <= 2 && !(y == CurrentYear && a > CurrentSection); ++a) {
                p.Sections.append({nextSection++, y, a, j, ClassName(j, letter), repeat, false});
                if (a == 1 && y < CurrentYear && r.Chance(8)) {
                    p.Status = 9;
                    left = true;
                    break;
                }
            }
            if (left || y == CurrentYear)
                break;
            // Leaving after group 8 is certain, so j never passes 8 and FLetters[j] stays in range
            // after ++j.
            if (j == 8 || (j == 5 && r.Chance(120))) {
                p.Status = 8;
                break;
            }
            if (r.Chance(20)) {
                p.Status = 9;
                break;
            }
            // A repeater stays in the year group with a newly drawn class. Otherwise the letter is
            // clamped: class "10c" moving to group 6, which has one class, gets letter 0.
            repeat = r.Chance(30);
            if (repeat) {
                letter = r.Below(FLetters[j]);
            } else {
                ++j;
                letter = qMin(letter, FLetters[j] - 1);
            }
        }
        // Pupils still at school may get status 3 or 6. Everyone else has their last section
        // marked as the leaving one.
        if (p.Status == 2)
            p.Status = r.Chance(30) ? 3 : r.Chance(20) ? 6 : 2;
        else
            p.Sections.last().Leaving = true;
        FPupils.append(p);
    }
}

QList<TSchoolPlan::TSubjectSlot> TSchoolPlan::Subjects(const TPupil& Pupil, int YearGroup) const
{
    const int rel = Pupil.Religion, l2 = Pupil.Language2, wp = Pupil.Elective;
    QList<TSubjectSlot> s;
    // cls marks subjects taught to the whole class (InCourse false). course marks subjects taught
    // in a course that pupils are split into, such as religion, the second language and the
    // elective.
    auto cls = [&](int Fach, int Hours) { s.append({Fach, QStringLiteral("PUK"), Hours, false}); };
    auto course = [&](int Fach, const char* Kursart, int Hours) {
        s.append({Fach, QString::fromLatin1(Kursart), Hours, true});
    };
    switch (YearGroup) {
    case 0:
        cls(D, 4), cls(M, 4), cls(E, 5), cls(BI, 2), cls(EK, 2), cls(PK, 1), course(rel, "PUK", 2), cls(SP, 3),
            cls(MU, 2), cls(KU, 2), cls(IF, 1);
        break;
    case 1:
        cls(D, 4), cls(M, 4), cls(E, 4), course(l2, "PUK", 4), cls(BI, 2), cls(PH, 2), cls(GE, 2),
            course(rel, "PUK", 2), cls(SP, 3), cls(MU, 2), cls(KU, 2), cls(IF, 1);
        break;
    case 2:
        cls(D, 4), cls(M, 4), cls(E, 4), course(l2, "PUK", 4), cls(BI, 2), cls(CH, 2), cls(GE, 2), cls(EK, 2),
            course(rel, "PUK", 2), cls(SP, 3), cls(MU, 1), cls(KU, 2), course(wp, "WP", 3);
        break;
    case 3:
        cls(D, 4), cls(M, 4), cls(E, 3), course(l2, "PUK", 3), cls(CH, 2), cls(PH, 2), cls(GE, 2), cls(PK, 2),
            course(rel, "PUK", 2), cls(SP, 3), cls(KU, 2), course(wp, "WP", 3);
        break;
    case 4:
        cls(D, 4), cls(M, 4), cls(E, 3), course(l2, "PUK", 3), cls(BI, 2), cls(PH, 2), cls(GE, 2), cls(EK, 1),
            cls(PK, 2), course(rel, "PUK", 2), cls(SP, 3), cls(MU, 2), course(wp, "WP", 3);
        break;
    case 5:
        cls(D, 4), cls(M, 4), cls(E, 4), course(l2, "PUK", 3), cls(BI, 2), cls(CH, 2), cls(PH, 2), cls(GE, 2),
            cls(EK, 2), cls(PK, 1), course(rel, "PUK", 2), cls(SP, 3), cls(KU, 1), course(wp, "WP", 3);
        break;
    case 6:
        // The int casts give the initializer list one element type, mixing the enum constants with
        // the int members.
        for (const int f : {int(D), int(M), int(E), l2, int(BI), Pupil.Science, int(GE), Pupil.Society, rel})
            course(f, "GK", 3);
        course(SP, "GK", 3), course(Pupil.Arts, "GK", 2), course(PL, "GK", 2),
            course(Pupil.Elective == S ? S : IF, "GK", 3);
        break;
    default: {
        QList<int> subjects = {D, M, E, BI, Pupil.Science, GE, Pupil.Society, rel, SP, Pupil.Arts};
        if (Pupil.KeepsLanguage2)
            subjects.insert(3, l2);
        subjects.append(YearGroup == 7 ? int(LI) : int(PA));
        for (const int f : subjects) {
            const bool lk = f == Pupil.Advanced1 || f == Pupil.Advanced2;
            // Advanced1 and Advanced2 are both drawn from D, M, E, BI and GE, which are always in
            // the list, so every upper-stage pupil has exactly two LK courses of 5 hours. SP and
            // the arts subject have 2 hours, the rest 3.
            course(f, lk ? "LK" : "GK", lk ? 5 : f == SP || f == Pupil.Arts ? 2 : 3);
        }
        break;
    }
    }
    return s;
}

void TSchoolPlan::PlanCourses()
{
    // How many pupils take each course subject in each section, in a stable order.
    QMap<QString, QPair<int, int>> counts; // pupils, hours per week
    // Fach is zero-padded so that the QMap string order sorts subject 3 before 10. This format
    // must match the key built in CourseOf.
    auto key = [](int Year, int Abschnitt, int YearGroup, int Fach, const QString& Kursart) {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(Year)
            .arg(Abschnitt)
            .arg(YearGroup)
            .arg(Fach, 2, 10, QLatin1Char('0'))
            .arg(Kursart);
    };
    for (const TPupil& p : FPupils)
        for (const TSection& s : p.Sections)
            for (const TSubjectSlot& slot : Subjects(p, s.YearGroup))
                if (slot.InCourse) {
                    auto& c = counts[key(s.Year, s.Abschnitt, s.YearGroup, slot.Fach, slot.Kursart)];
                    ++c.first;
                    // The hours of the last pupil counted are kept.
                    c.second = slot.Wochenstunden;
                }

    static const char* const groups[] = {"AG Robotik",        "AG Schulchor", "AG Schach",       "AG Theater",
                                         "AG Schülerzeitung", "AG Imkerei",   "AG Bühnentechnik"};
    int id = 1;
    int previousSection = -1;
    auto addWorkingGroups = [&](int Year, int Abschnitt) {
        // Working groups have no marks: courses that no row of SchuelerLeistungsdaten uses.
        for (int g = 0; g < 2; ++g) {
            // The offset g * 3 is nonzero modulo 7, so the two groups of a section differ. The
            // teacher is a 0-based position in FTeachers.
            const int pick = int((Hash(6, quint64(Year), quint64(Abschnitt)) + quint64(g) * 3) % std::size(groups));
            FCourses.append({id++, Year, Abschnitt, 0, 0, QString::fromUtf8(groups[pick]), QStringLiteral("AG"), 2,
                             int(Hash(7, quint64(Year), quint64(g)) % quint64(FTeachers.size())), g + 1});
        }
    };
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QStringList k = it.key().split(u'|');
        const int year = k[0].toInt(), abschnitt = k[1].toInt(), yearGroup = k[2].toInt(), fach = k[3].toInt();
        const QString kursart = k[4];
        // Keys are sorted by year and then section, so a change of year * 10 + abschnitt means the
        // previous section is complete, and its working groups follow its courses. Abschnitt is 1
        // or 2, so / 10 and % 10 recover both parts.
        if (year * 10 + abschnitt != previousSection) {
            if (previousSection > 0)
                addWorkingGroups(previousSection / 10, previousSection % 10);
            previousSection = year * 10 + abschnitt;
        }
        // One group per 25 pupils, rounded up and at least one: 60 pupils give (60 + 24) / 25 = 3
        // groups.
        const int n = qMax(1, (it.value().first + 24) / 25);
        const int hours = it.value().second;
        // The group count and the first course ID are stored, so CourseOf can add an offset from 0
        // to n - 1.
        FCourseGroups.insert(it.key(), {n, id});
        for (int g = 1; g <= n; ++g) {
            // Lower year groups give "M7", or "F7-2" when there are several groups. Upper ones
            // give "BI-LK2".
            const QString name = yearGroup < 6 ? QStringLiteral("%1%2%3")
                                                     .arg(SubjectCode(fach))
                                                     .arg(yearGroup + 5)
                                                     .arg(n > 1 ? QStringLiteral("-%1").arg(g) : QString())
                                               : QStringLiteral("%1-%2%3").arg(SubjectCode(fach), kursart).arg(g);
            const int teacher =
                int(Hash(8, quint64(year), quint64(fach), quint64(yearGroup * 100 + g)) % quint64(FTeachers.size()));
            FCourses.append({id++, year, abschnitt, yearGroup, fach, name, kursart, hours, teacher, g});
        }
    }
    // The last section has no successor key to trigger its working groups.
    if (previousSection > 0)
        addWorkingGroups(previousSection / 10, previousSection % 10);
}

int TSchoolPlan::CourseOf(const TPupil& Pupil, const TSection& Section, const TSubjectSlot& Slot) const
{
    // Class subjects and keys without courses return 0.
    if (!Slot.InCourse)
        return 0;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(Section.Year)
                            .arg(Section.Abschnitt)
                            .arg(Section.YearGroup)
                            .arg(Slot.Fach, 2, 10, QLatin1Char('0'))
                            .arg(Slot.Kursart);
    const auto it = FCourseGroups.constFind(key);
    if (it == FCourseGroups.cend())
        return 0;
    // The same group in both sections of a school year.
    return it->second + int(Hash(9, quint64(Pupil.ID), quint64(Slot.Fach), quint64(Section.Year)) % quint64(it->first));
}

int TSchoolPlan::ClassTeacher(const QString& Klasse, int Year) const
{
    // The year is halved, so a class keeps its class teacher for two school years in a row.
    return int(Hash(3, TextHash(Klasse), quint64((Year - FirstYear) / 2)) % quint64(FTeachers.size()));
}

int TSchoolPlan::DeputyTeacher(const QString& Klasse, int Year) const
{
    const int t = int(Hash(4, TextHash(Klasse), quint64((Year - FirstYear) / 2)) % quint64(FTeachers.size()));
    // On a clash with the class teacher, the next position is taken, wrapping around. This works
    // because there are always at least 14 teachers.
    return t == ClassTeacher(Klasse, Year) ? (t + 1) % int(FTeachers.size()) : t;
}

int TSchoolPlan::SubjectTeacher(const QString& Klasse, int Fach, int Year) const
{
    // The year is used whole, so the subject teacher may change every year.
    return int(Hash(5, TextHash(Klasse), quint64(Fach), quint64(Year)) % quint64(FTeachers.size()));
}
