/*
 * Judges how far the wording of a question bank lets a candidate guess, and gives the result as
 * text or JSON. The rows are first reduced to one item per question id; a reporter then walks the
 * items, counts figures for the whole bank and for each chapter, and adds a finding for each thing
 * to warn about. The pass over single questions has to come first, because the checks of shares
 * read the counts and id lists it fills. Words are compared in a form without accents, case and
 * final sigma, and the patterns for answers are written in that form.
 */
#include "rtbank/BankReport.h"

#include "questionbank/Kefalaia.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// One question as a candidate sees it: its text, picture and the answers
// offered, in order.
struct Item
{
    int id = 0;
    int chapter = 0;
    QString text;
    QString picture; // lower case, "" when none
    // Blank and absent answers are skipped, so an index here may be less than the answer number
    // minus one.
    QStringList answers;
    int correct = -1; // index into answers, -1 unless exactly one is marked
    // Set when the first explanation row of the question holds more than white space.
    bool explained = false;
};

// Where several rows share an id or an answer number, the first one counts, as in the export.
QList<Item> itemsOf(const BankRows& rows)
{
    std::map<std::pair<qint64, qint64>, const AnswerRow*> firstAnswer;
    for (const AnswerRow& a : rows.answers)
        firstAnswer.emplace(std::make_pair(a.erotisiAA, a.apantisiAA), &a);
    // The first row of an id is the one the program shows.
    QHash<qint64, bool> explained;
    // An empty explanation is stored as false and still keeps later rows of the same id out.
    for (const ExplanationRow& e : rows.explanations) {
        if (!explained.contains(e.erotisiAA))
            explained.insert(e.erotisiAA, !e.epexigisi.trimmed().isEmpty());
    }
    QSet<int> seen;
    QList<Item> items;
    for (const QuestionRow& q : rows.questions) {
        if (seen.contains(q.erotisiAA))
            continue;
        seen.insert(q.erotisiAA);
        Item item;
        item.id = q.erotisiAA;
        // The chapter is worked out from the id; the KEFALAIO column of the row plays no part in
        // this report.
        item.chapter = kefalaioOfId(q.erotisiAA);
        item.text = q.erotisi;
        item.explained = explained.value(q.erotisiAA);
        // In lower case, so that duplicates() sees two spellings of one file name as the same
        // picture.
        if (q.eikona != QStringView(kNoPicture))
            item.picture = q.eikona.toLower();
        int marked = 0;
        for (int k = 1; k <= 4; ++k) {
            const auto it = firstAnswer.find(std::make_pair(qint64(q.erotisiAA), qint64(k)));
            // With answers 1, 3 and 4 present and 3 marked, the list has three entries and correct
            // becomes 1, the place of answer 3 in the list.
            if (it == firstAnswer.end() || it->second->apantisi.trimmed().isEmpty())
                continue;
            if (it->second->sosto == kCorrectAnswerMark) {
                ++marked;
                item.correct = static_cast<int>(item.answers.size());
            }
            item.answers << it->second->apantisi.simplified();
        }
        // With two marks correct holds the last one at this point, so it is reset; the checks take
        // -1 as having no usable key.
        if (marked != 1)
            item.correct = -1;
        items << item;
    }
    return items;
}

// Answers that take no side, broader than the counted list: they have no form
// of their own among "Ναι …", "Όχι …", numbers and texts.
bool isNeutralAnswer(const QString& answer)
{
    // "Κανένα", "Όλα", "Και οι δύο", and denials such as "Δεν έχει καμία επίδραση",
    // "Δεν χρειάζεται" or "Δεν υπάρχει κίνδυνος".
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:σε )?(?:κανενα|κανεναν|κανενασ|καμια|κανεισ|τιποτε|τιποτα)|ολα|ολεσ|"
                       "ολοι|και οι|και τα|none|all of|nothing|δεν(?: \\p{L}+){0,3} (?:κανενα|"
                       "κανεναν|κανενασ|καμια|κανεισ|τιποτε|τιποτα|σημασια)|"
                       "δεν (?:χρειαζ|υπαρχ)\\p{L}*)(?=$|[^\\p{L}])"),
        QRegularExpression::UseUnicodePropertiesOption);
    // The pattern is written for normalised text. "Δεν έχει καμία επίδραση" becomes "δεν εχει
    // καμια επιδραση" and matches with one word between δεν and καμια. The look-ahead at its end
    // wants the end of a word, so a longer word that merely begins like ολα does not match.
    return pattern.match(normalisedText(answer)).hasMatch();
}

// The outward shape of an answer; oddForm looks for one that differs from three alike, and isYesNo
// for opposites.
enum class Form
{
    Yes,
    No,
    Number,
    Text,
    Neutral
};

// Neutral answers are tested first, as they would otherwise count as Text and be reported as odd
// among numbers.
Form formOf(const QString& answer)
{
    const QString n = normalisedText(answer);
    if (isNeutralAnswer(answer) || isAllOrNoneAnswer(answer))
        return Form::Neutral;
    static const QRegularExpression firstWord(QStringLiteral("^\\p{L}+"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Empty when the answer begins with a digit or a sign, which leads on to the number test.
    const QString word = firstWord.match(n).captured();
    if (word == QStringLiteral("ναι"))
        return Form::Yes;
    if (word == QStringLiteral("οχι"))
        return Form::No;
    // "7,07 V", "2:1", "−3 dB"; not a call sign such as "5B4" or "2XYZ".
    static const QRegularExpression number(QStringLiteral("^[−+-]?\\d[\\d.,]*(?=$|[ :])"));
    // The limit of two spaces keeps sentences out: "7,07 V" has one space and is a number, while
    // "3 φορές το μήκος κύματος" has four and is text.
    if (number.match(n).hasMatch() && n.count(u' ') <= 2)
        return Form::Number;
    return Form::Text;
}

// Neutral shares the name of Text; oddForm does not report neutral answers, so the name is not
// needed there.
QString formName(Form form)
{
    switch (form) {
    case Form::Yes:
        return QStringLiteral("«Ναι …»");
    case Form::No:
        return QStringLiteral("«Όχι …»");
    case Form::Number:
        return QStringLiteral("αριθμός");
    case Form::Text:
    case Form::Neutral:
        break;
    }
    return QStringLiteral("κείμενο");
}

// "7,07 V", but also "Το 2" or "Περίπου 2,15 dBi": a value or a label, whose
// length says nothing about whether it is right.
bool isNumberAnswer(const QString& answer)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // "Περίπου 2,15 dBi" begins with a word, so formOf calls it Text; its digit and its two spaces
    // make it a number here.
    return formOf(answer) == Form::Number || (answer.contains(digit) && answer.count(u' ') <= 2);
}

// The correct answer says "Ναι …" or "Όχι …" and another answer the opposite.
bool isYesNo(const QList<Form>& forms, int correct)
{
    // Tests correct before using it as an index, since it is -1 for a question without exactly one
    // marked answer.
    if (correct < 0 || (forms[correct] != Form::Yes && forms[correct] != Form::No))
        return false;
    const Form other = forms[correct] == Form::Yes ? Form::No : Form::Yes;
    return forms.contains(other);
}

// Looks for the whole word anywhere in the question, so a negated "δεν επιτρέπεται" counts as
// well.
bool asksPermission(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("(?<!\\p{L})επιτρεπεται(?!\\p{L})"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return word.match(normalisedText(text)).hasMatch();
}

// Words that carry no cue: question words, pronouns and the words nearly every
// question of an amateur radio bank uses.
bool isCommonWord(const QString& word)
{
    // Built on the first call and kept. The words have to be spelled as normalisedText gives them,
    // without accents and with σ at the end, or they would not be found.
    static const QSet<QString> common = [] {
        QSet<QString> words;
        for (const QString& w :
             QStringLiteral("ειναι ποιοσ ποια ποιο ποιεσ ποιοι ποιων ποιασ ποιον ποιουσ οποιοσ "
                            "οποια οποιο οποιεσ οποιοι οταν επειδη γιατι αυτοσ αυτη αυτο αυτεσ "
                            "αυτοι αυτα αυτον αυτην αυτων αυτου αυτησ μπορει μπορουν πρεπει ενοσ "
                            "εναν μιασ στον στην στουσ στισ στων αλλοσ αλλη αλλο αλλεσ αλλοι αλλα "
                            "μεταξυ συνηθωσ γενικα περιπου παρακατω σχημα σχηματοσ")
                 .split(u' '))
            words.insert(w);
        return words;
    }();
    // Stems instead of words: whatever begins with one of them is common, in any inflection.
    static const QRegularExpression domain(QStringLiteral("^(?:ερασιτεχν|ραδιοερασιτεχν|σταθμ)"));
    return common.contains(word) || domain.match(word).hasMatch();
}

// Two forms of one word: a long enough common beginning, so that
// "κλειδωμένης" meets "κλειδώνει" and "γείωση" meets "γείωσης", but
// "ηλεκτρικής" does not meet "ηλεκτροπληξία".
bool sameWord(const QString& a, const QString& b)
{
    // All but the last three letters of the shorter word have to agree, and at least five.
    // "γειωση" and "γειωσησ" have 6 and 7 letters, so five are compared and match. For
    // "ηλεκτρικησ" and "ηλεκτροπληξια" the shorter has 10, so seven are compared, "ηλεκτρι"
    // against "ηλεκτρο", and they differ.
    const qsizetype need = std::max<qsizetype>(5, std::min(a.size(), b.size()) - 3);
    // Words of fewer than five letters do not match anything, not even themselves.
    if (a.size() < need || b.size() < need)
        return false;
    return QStringView(a).left(need) == QStringView(b).left(need);
}

// The words of a text that may give a cue, normalised, with how the text spells them.
QList<std::pair<QString, QString>> cueWords(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QList<std::pair<QString, QString>> words;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QString shown = it.next().captured();
        const QString n = normalisedText(shown);
        // Short words are mostly articles and particles. The pair keeps the original spelling,
        // which keyEcho shows in its message.
        if (n.size() >= 5 && !isCommonWord(n))
            words << std::make_pair(n, shown);
    }
    return words;
}

bool hasWord(const QList<std::pair<QString, QString>>& words, const QString& w)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const auto& x) { return sameWord(x.first, w); });
}

// A number with its unit, as written in a text.
struct Quantity
{
    QString shown;
    QString unit;   // without the prefix; all of "dB", "dBm", ... are "dB"
    QString prefix; // "" when none
    // The number as written: "500 mA" has mantissa 500 and value 0.5. unitProblem needs both, one
    // to judge the choice of prefix and one to judge the size.
    double mantissa = 0;
    double value = 0; // in the unit without prefix
};

// Three signs stand for micro: the Greek letter, the micro sign and a plain u. An empty prefix
// gives 1.
double prefixFactor(const QString& prefix)
{
    static const QHash<QString, double> factors = {
        {QStringLiteral("p"), 1e-12}, {QStringLiteral("n"), 1e-9}, {QStringLiteral("μ"), 1e-6},
        {QStringLiteral("µ"), 1e-6},  {QStringLiteral("u"), 1e-6}, {QStringLiteral("m"), 1e-3},
        {QStringLiteral("k"), 1e3},   {QStringLiteral("M"), 1e6},  {QStringLiteral("G"), 1e9},
        {QStringLiteral("T"), 1e12}};
    return factors.value(prefix, 1.0);
}

// "14.200" (a dot before exactly three digits groups thousands), "1 000",
// "7,07" (decimal comma) and "2.5" (decimal point) as numbers.
double numberValue(QString digits)
{
    digits.replace(QChar(0x2212), u'-');
    digits.remove(u' ');
    digits.remove(QChar(0x00a0));
    digits.remove(QChar(0x202f));
    // Grouping dots have to go before the comma becomes a point. "14.200,5" turns into "14200,5"
    // and then 14200.5; in the other order the comma of "7,075" would become a dot before three
    // digits and be removed as well.
    static const QRegularExpression grouped(QStringLiteral("\\.(?=\\d{3}(?!\\d))"));
    digits.remove(grouped);
    digits.replace(u',', u'.');
    return digits.toDouble();
}

// The grouped form is tried first, so "14 200" is one number rather than two. The fragment has no
// capture groups of its own, which keeps number, prefix and unit at 1, 2 and 3 in the pattern of
// quantitiesIn.
const QString kNumber =
    QStringLiteral("[−+-]?(?:\\d{1,3}(?:[. \\x{a0}\\x{202f}]\\d{3})+(?:,\\d+)?|\\d+(?:[.,]\\d+)?)");

// The upper end of a range ("144–146 MHz") is not a value of its own.
QList<Quantity> quantitiesIn(const QString& text)
{
    // "144–146 MHz" yields nothing: 144 has no unit behind it and 146 follows a digit and a dash.
    // In "2 m" the m is tried as a prefix first, but no unit follows, so it becomes the unit; "2
    // mm" has both. The test at the end keeps the first letter of a longer word from passing as a
    // unit.
    static const QRegularExpression pattern(
        QStringLiteral(
            "(?<![\\p{L}\\d.,])(?<!\\d[–-])(%1)[ \\x{a0}\\x{202f}]?(p|n|μ|µ|u|m|k|M|G|T)?"
            "(Ω|V|A|W|Hz|F|H|s|m|dB[mWid]?)(?![\\p{L}\\d])")
            .arg(kNumber),
        QRegularExpression::UseUnicodePropertiesOption);
    QList<Quantity> found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Quantity q;
        q.shown = m.captured(0);
        q.prefix = m.captured(2);
        q.unit =
            m.captured(3).startsWith(QStringLiteral("dB")) ? QStringLiteral("dB") : m.captured(3);
        q.mantissa = numberValue(m.captured(1));
        // "0,5 A" and "500 mA" both come to 0.5 here, which lets sameValue match them.
        q.value = q.mantissa * prefixFactor(q.prefix);
        found << q;
    }
    return found;
}

// Why a value is out of place for its unit or prefix, or "".
QString unitProblem(const Quantity& q)
{
    struct Range
    {
        const char16_t* unit;
        double low;
        double high;
    };
    // What a radio amateur meets, from receiver inputs to mains and valve supplies.
    static const Range ranges[] = {
        {u"Ω", 1e-3, 1e8},   {u"V", 1e-8, 5e4},  {u"A", 1e-9, 1e3}, {u"W", 1e-15, 1e7},
        {u"Hz", 1e-2, 3e12}, {u"F", 1e-13, 10},  {u"H", 1e-9, 100}, {u"s", 1e-12, 1e5},
        {u"m", 1e-6, 1e9},   {u"dB", -200, 200},
    };
    // The tests go from the way the number is written to its size; the first one that fails gives
    // the message.
    if (q.unit == QStringLiteral("dB") && !q.prefix.isEmpty())
        return QStringLiteral("το dB δεν παίρνει πρόθεμα");
    const double magnitude = std::abs(q.mantissa);
    // "0,05 kV" is reported because 50 V is the natural form, while "0,5 kV" passes. Zero is fine
    // with any prefix.
    if (!q.prefix.isEmpty() && magnitude != 0 && magnitude < 0.1)
        return QStringLiteral("πολύ μικρός αριθμός για το πρόθεμα %1").arg(q.prefix);
    // Frequencies and distances are written in kHz and km up to the million,
    // as on a dial or a map.
    const bool dial = q.unit == QStringLiteral("Hz") || q.unit == QStringLiteral("m");
    // "14200 kHz" passes under the limit of a million, "14200 mV" exceeds 1000. Without a prefix
    // "9000 V" passes and "10000 V" does not, as the limit itself counts as too large.
    const double widest = dial ? 1e6 : (q.prefix.isEmpty() ? 1e4 : 1000);
    if (q.unit != QStringLiteral("dB") && magnitude >= widest)
        return QStringLiteral("πολύ μεγάλος αριθμός για %1")
            .arg(q.prefix.isEmpty() ? QStringLiteral("μονάδα χωρίς πρόθεμα")
                                    : QStringLiteral("το πρόθεμα %1").arg(q.prefix));
    for (const Range& r : ranges) {
        if (q.unit != QStringView(r.unit))
            continue;
        // Decibels keep their sign, because their range runs from -200 to 200; for the other units
        // the range is one of magnitudes, so a negative voltage is judged by its size. Zero passes
        // for every unit.
        const double v = q.unit == QStringLiteral("dB") ? q.value : std::abs(q.value);
        if (v != 0 && (v < r.low || v > r.high))
            return QStringLiteral("έξω από τις λογικές τιμές για %1").arg(q.unit);
    }
    return QString();
}

// Values compared with a relative tolerance, so that "0,5 A" and "500 mA" agree.
bool sameValue(const Quantity& a, const Quantity& b)
{
    if (a.unit != b.unit)
        return false;
    // The tolerance is a millionth of the larger value, enough for the rounding that a prefix
    // factor brings in. A scale of zero means that both are zero, hence equal.
    const double scale = std::max(std::abs(a.value), std::abs(b.value));
    return scale == 0 || std::abs(a.value - b.value) <= 1e-6 * scale;
}

// One common value is enough here; sameValues below asks for all of them.
bool shareValue(const QList<Quantity>& a, const QList<Quantity>& b)
{
    for (const Quantity& x : a) {
        for (const Quantity& y : b) {
            if (sameValue(x, y))
                return true;
        }
    }
    return false;
}

// Compares the two lists without regard to order. They are taken by value because each match is
// erased from b and so used once: 12 V twice does not equal 12 V and 6 V, since the second 12 V
// finds only 6 V left. Two empty lists give false, as texts without numbers share no givens.
bool sameValues(QList<Quantity> a, QList<Quantity> b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    for (const Quantity& x : std::as_const(a)) {
        const auto match =
            std::find_if(b.begin(), b.end(), [&](const Quantity& y) { return sameValue(x, y); });
        if (match == b.end())
            return false;
        b.erase(match);
    }
    return true;
}

// Number styles: how thousands are grouped and how decimals are marked.
enum NumberStyle
{
    // The order matters: the three ways of grouping come first and the two decimal marks after
    // them, because numberFormats compares styles within each of the two ranges. The values are
    // also the indexes of kStyleNames.
    GroupDot,
    GroupSpace,
    GroupNone,
    DecimalComma,
    DecimalPoint,
    kNumberStyleCount
};

// In the order of NumberStyle.
const char16_t* const kStyleNames[kNumberStyleCount] = {
    u"χιλιάδες με τελεία (14.200)",         u"χιλιάδες με κενό (14 200)",
    u"χιλιάδες χωρίς διαχωριστικό (14200)", u"δεκαδικά με κόμμα (7,07)",
    u"δεκαδικά με τελεία (7.07)",
};

// A text may show several styles, and one number can give two: "14.200,5" counts as grouped by dot
// and as having a decimal comma.
QSet<int> numberStyles(const QString& text)
{
    // Group 1 is the whole part, 2 its separator, 3 the decimal mark, 4 the decimals and 5 the
    // unit. As no digit may follow, "1.2345" is not read as 1.234 grouped; the match falls back to
    // 1 with four decimals.
    static const QRegularExpression number(
        QStringLiteral("(?<![\\p{L}\\d.,])(\\d{1,3}(?:([. \\x{a0}\\x{202f}])\\d{3})+|\\d+)"
                       "(?:([.,])(\\d+))?(?![\\d])([ \\x{a0}]?[pnμµumkMGT]?(?:Ω|V|A|W|Hz|F|H|s|m|"
                       "dB)(?![\\p{L}\\d]))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    QSet<int> styles;
    auto it = number.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Without a separator the length decides: "14200" is ungrouped by its five digits, "3500
        // kHz" by its four and a unit, and a plain "1998" is left out.
        const QString separator = m.captured(2);
        if (separator == QStringLiteral(".") && m.captured(1).startsWith(u'0'))
            styles.insert(DecimalPoint); // "0.001" groups no thousands
        else if (separator == QStringLiteral("."))
            styles.insert(GroupDot);
        else if (!separator.isEmpty())
            styles.insert(GroupSpace);
        else if (m.captured(1).size() >= 5 || (m.captured(1).size() == 4 && m.hasCaptured(5)))
            styles.insert(GroupNone); // a lone four-digit number may be a year
        // The decimal mark is judged apart from the grouping. "7.07" has two decimals and so shows
        // a decimal point; exactly three digits after a dot are not taken as proof of one.
        if (m.captured(3) == QStringLiteral(","))
            styles.insert(DecimalComma);
        else if (m.captured(3) == QStringLiteral(".") && m.captured(4).size() != 3)
            styles.insert(DecimalPoint);
        else if (m.captured(3) == QStringLiteral(".") && separator.isEmpty() &&
                 m.captured(1).size() <= 3)
            styles.insert(GroupDot);
    }
    return styles;
}

// "ερώτηση 5" or "ερωτήσεις 5, 6".
QString questionsNamed(const QList<int>& ids)
{
    QStringList shown;
    for (int id : ids)
        shown << QString::number(id);
    return (ids.size() == 1 ? QStringLiteral("ερώτηση ") : QStringLiteral("ερωτήσεις ")) +
           shown.join(QStringLiteral(", "));
}

QString idList(const QList<int>& ids)
{
    QStringList shown;
    for (int id : ids)
        shown << QString::number(id);
    return shown.join(QStringLiteral(", "));
}

// A dash stands for a share of nothing, which also avoids the division by zero; 1 of 3 gives "33
// %".
QString percent(int part, int whole)
{
    return whole == 0 ? QStringLiteral("-")
                      : QStringLiteral("%1 %").arg(std::lround(100.0 * part / whole));
}

// Holds the items and the report that grows from them. An object is good for one run: a second one
// would add to the lists and figures of the first.
class Reporter
{
public:
    explicit Reporter(const BankRows& rows) : m_items(itemsOf(rows)) {}

    BankReport run()
    {
        // The index in figures is the chapter number, with the whole bank at 0. All entries have
        // to be there before the first check, since the checks reach them by index and perQuestion
        // keeps pointers to them.
        for (int c = 0; c <= kKefalaiaCount; ++c) {
            ReportFigures f;
            f.chapter = c;
            m_report.figures << f;
        }
        // The five calls after this one depend on what it collects; the last three work from the
        // items alone. The order of the calls is also the order in which the findings appear in
        // the report.
        perQuestion();
        longestShare();
        muchLongerShare();
        noneOrAll();
        yesNoSkew(m_yesNo, QStringLiteral("Ερωτήσεις ναι/όχι"));
        yesNoSkew(m_permission, QStringLiteral("Ερωτήσεις ναι/όχι «Επιτρέπεται…;»"));
        duplicates();
        pairs();
        numberFormats();
        return m_report;
    }

private:
    ReportFigures& whole() { return m_report.figures[0]; }

    // Counts a figure for the whole bank once and for every chapter involved.
    void count(int ReportFigures::*figure, const QList<int>& ids)
    {
        ++(whole().*figure);
        // Chapters go through a set, so that a pair counts once in its chapter: two questions of
        // chapter 2 add one to the bank and one to chapter 2, while a pair from chapters 1 and 3
        // adds one to each and still one to the bank.
        QSet<int> chapters;
        for (int id : ids)
            chapters.insert(kefalaioOfId(id));
        for (int c : chapters) {
            // Chapter 0 is skipped because the whole bank has been counted above.
            if (c > 0)
                ++(m_report.figures[c].*figure);
        }
    }

    void add(ReportFinding::Kind kind, const QList<int>& ids, const QString& message)
    {
        ReportFinding f;
        f.kind = kind;
        // The chapter of the first question is the default; checks that speak of the whole bank
        // set it to 0 after the call.
        f.chapter = ids.isEmpty() ? 0 : kefalaioOfId(ids.first());
        f.questions = ids;
        f.message = message;
        m_report.findings << f;
    }

    void perQuestion()
    {
        for (const Item& item : std::as_const(m_items)) {
            // An id outside the chapters counts for the whole bank only.
            QList<ReportFigures*> figures{&whole()};
            if (item.chapter > 0)
                figures << &m_report.figures[item.chapter];
            const bool offersAllOrNone =
                std::any_of(item.answers.begin(), item.answers.end(), isAllOrNoneAnswer);
            if (offersAllOrNone) {
                // Offering such an answer is counted for every question, but it can be the right
                // one only where a single answer is marked.
                const bool keyed =
                    item.correct >= 0 && isAllOrNoneAnswer(item.answers[item.correct]);
                for (ReportFigures* f : std::as_const(figures)) {
                    ++f->noneOrAll;
                    f->noneOrAllRight += keyed ? 1 : 0;
                }
                m_noneOrAllIds << item.id;
            }
            if (item.explained) {
                m_report.anyExplanation = true;
            } else {
                for (ReportFigures* f : std::as_const(figures))
                    ++f->withoutExplanation;
                m_report.withoutExplanation << item.id;
            }
            // The figures below cover questions with exactly one marked answer and at least one
            // other to compare it with; f->questions is therefore not the size of the bank, and
            // the percentages refer to it.
            if (item.correct >= 0 && item.answers.size() >= 2) {
                // Length of the longest wrong answer.
                qsizetype next = 0;
                for (int a = 0; a < item.answers.size(); ++a) {
                    if (a != item.correct)
                        next = std::max(next, item.answers[a].size());
                }
                const qsizetype length = item.answers[item.correct].size();
                // Among values and labels the longest is a matter of digits.
                const bool words = !isNumberAnswer(item.answers[item.correct]);
                // A tie does not count: 31 characters against 30 make the right answer the
                // longest, 30 against 30 do not.
                const bool longest = words && length > next;
                const bool muchLonger = longest && length >= kMuchLongerRatio * next;
                for (ReportFigures* f : std::as_const(figures)) {
                    ++f->questions;
                    // The place among the answers offered, from 0, so a blank answer before it
                    // moves it forward.
                    ++f->positions[std::min(item.correct, 3)];
                    f->wordQuestions += words ? 1 : 0;
                    f->longest += longest ? 1 : 0;
                    f->muchLonger += muchLonger ? 1 : 0;
                }
                // Slot 0 takes the questions outside the chapters; the share checks start at 1 and
                // do not read it.
                if (longest)
                    m_longestIds[item.chapter] << item.id;
                if (muchLonger)
                    m_muchLongerIds[item.chapter] << item.id;
                QList<Form> forms;
                for (const QString& a : item.answers)
                    forms << formOf(a);
                if (isYesNo(forms, item.correct)) {
                    const bool no = forms[item.correct] == Form::No;
                    for (ReportFigures* f : std::as_const(figures)) {
                        ++f->yesNo;
                        f->yesNoKeyedNo += no ? 1 : 0;
                    }
                    m_yesNo << std::make_pair(item.id, no);
                    // These questions are in m_yesNo too, so that permission questions are judged
                    // with the rest and again on their own.
                    if (asksPermission(item.text))
                        m_permission << std::make_pair(item.id, no);
                }
                // Called inside this block because it uses item.correct as an index.
                keyEcho(item);
            }
            // From here on no marked answer is needed, so questions left out above are checked as
            // well.
            oddForm(item);
            // Text and answers are searched one by one, so that a number at the end of one cannot
            // join a unit at the start of the next.
            for (const QString& part : QStringList{item.text} + item.answers) {
                for (const Quantity& q : quantitiesIn(part)) {
                    const QString problem = unitProblem(q);
                    if (problem.isEmpty())
                        continue;
                    // Counts quantities instead of questions: two odd values in one question add
                    // two.
                    count(&ReportFigures::unitRange, {item.id});
                    add(ReportFinding::UnitRange, {item.id},
                        QStringLiteral("Ερώτηση %1: «%2»: %3").arg(item.id).arg(q.shown, problem));
                }
            }
        }
    }

    // A word of the question that the correct answer repeats and no other
    // answer does: the candidate picks the answer that sounds like the question.
    void keyEcho(const Item& item)
    {
        const auto key = cueWords(item.answers[item.correct]);
        // The words of all wrong answers together; a word found in any of them gives no hint.
        QList<std::pair<QString, QString>> wrong;
        for (int a = 0; a < item.answers.size(); ++a) {
            if (a != item.correct)
                wrong << cueWords(item.answers[a]);
        }
        QStringList echoed;
        QStringList seen;
        for (const auto& [word, shown] : cueWords(item.text)) {
            // hasWord compares by beginnings, so another inflection in the right answer counts as
            // an echo, and one in a wrong answer cancels it. seen holds normalised words, so
            // "Γείωση" and "γείωση" in one question are shown once.
            if (!hasWord(key, word) || hasWord(wrong, word) || seen.contains(word))
                continue;
            seen << word;
            echoed << QStringLiteral("«%1»").arg(shown);
        }
        if (echoed.isEmpty())
            return;
        // One count for the question, however many words it repeats.
        count(&ReportFigures::keyEcho, {item.id});
        add(ReportFinding::KeyEcho, {item.id},
            QStringLiteral("Ερώτηση %1: %2 %3 του κειμένου %4 μόνο στη σωστή απάντηση")
                .arg(item.id)
                .arg(echoed.size() == 1 ? QStringLiteral("η λέξη") : QStringLiteral("οι λέξεις"),
                     echoed.join(QStringLiteral(", ")),
                     echoed.size() == 1 ? QStringLiteral("επαναλαμβάνεται")
                                        : QStringLiteral("επαναλαμβάνονται")));
    }

    // Yes/no questions keyed mostly one way: a candidate who always answers
    // "Όχι" scores without reading them.
    void yesNoSkew(const QList<std::pair<int, bool>>& group, const QString& what)
    {
        // In a small group a lopsided key may be chance, so it is not judged.
        if (group.size() < kYesNoMinimum)
            return;
        QList<int> no;
        QList<int> yes;
        for (const auto& [id, keyedNo] : group)
            (keyedNo ? no : yes) << id;
        // A reference and not a copy: the message below compares its address with that of no to
        // tell which side leads.
        const QList<int>& most = no.size() >= yes.size() ? no : yes;
        // A share exactly at the limit still passes.
        if (most.size() <= kYesNoShareLimit * group.size())
            return;
        add(ReportFinding::YesNo, most,
            QStringLiteral("%1: %2 από %3 έχουν σωστή απάντηση «%4 …» (%5, όριο %6 %): %7")
                .arg(what)
                .arg(most.size())
                .arg(group.size())
                .arg(&most == &no ? QStringLiteral("Όχι") : QStringLiteral("Ναι"))
                .arg(percent(most.size(), group.size()))
                .arg(std::lround(kYesNoShareLimit * 100))
                .arg(questionsNamed(most)));
        // The group may come from several chapters, so the chapter that add took from the first id
        // is replaced.
        m_report.findings.last().chapter = 0;
    }

    void oddForm(const Item& item)
    {
        // With fewer answers there are no three others to agree.
        if (item.answers.size() != 4)
            return;
        QList<Form> forms;
        for (const QString& a : item.answers)
            forms << formOf(a);
        for (int a = 0; a < 4; ++a) {
            // other is the first answer besides a, and same counts the answers that share its
            // form, itself included, so 3 means that the others all agree. With number, number,
            // text, number the pass for a = 2 has other = 0 and same = 3, and the third answer is
            // reported.
            int same = 0;
            int other = -1;
            for (int b = 0; b < 4; ++b) {
                if (b == a)
                    continue;
                if (other < 0)
                    other = b;
                same += forms[b] == forms[other] ? 1 : 0;
            }
            // Neutral answers do not count on either side: "Κανένα από τα παραπάνω" beside three
            // numbers is ordinary.
            if (same == 3 && forms[a] != forms[other] && forms[a] != Form::Neutral &&
                forms[other] != Form::Neutral) {
                count(&ReportFigures::oddForm, {item.id});
                add(ReportFinding::OddForm, {item.id},
                    QStringLiteral("Ερώτηση %1: η απάντηση %2 (%3%4) έχει άλλη μορφή (%5) από τις "
                                   "άλλες τρεις (%6)")
                        .arg(item.id)
                        .arg(a + 1)
                        .arg(item.answers[a].left(40))
                        .arg(a == item.correct ? QStringLiteral(", η σωστή") : QString())
                        .arg(formName(forms[a]), formName(forms[other])));
                return;
            }
        }
    }

    void longestShare()
    {
        for (int c = 1; c <= kKefalaiaCount; ++c) {
            const ReportFigures& f = m_report.figures[c];
            // The share is taken among answers in words, leaving out numbers, whose length means
            // little. The test for zero keeps empty chapters out whatever the limit.
            if (f.wordQuestions == 0 || f.longest <= kLongestShareLimit * f.wordQuestions)
                continue;
            add(ReportFinding::LongestShare, m_longestIds[c],
                QStringLiteral("Κεφάλαιο %1: η σωστή απάντηση είναι η μακρύτερη σε %2 από %3 "
                               "με απάντηση λέξεις (%4, όριο %5 %): %6")
                    .arg(c)
                    .arg(f.longest)
                    .arg(questionCount(f.wordQuestions))
                    .arg(percent(f.longest, f.wordQuestions))
                    .arg(std::lround(kLongestShareLimit * 100))
                    .arg(questionsNamed(m_longestIds[c])));
            m_report.findings.last().chapter = c;
        }
    }

    void muchLongerShare()
    {
        for (int c = 1; c <= kKefalaiaCount; ++c) {
            const ReportFigures& f = m_report.figures[c];
            // A chapter without word answers has zero on both sides and is skipped here without a
            // test of its own.
            if (f.muchLonger <= kMuchLongerShareLimit * f.wordQuestions)
                continue;
            // The message spells out the ratio as 1,5, as reportText does, so both have to follow
            // a change of kMuchLongerRatio.
            add(ReportFinding::KeyLength, m_muchLongerIds[c],
                QStringLiteral("Κεφάλαιο %1: η σωστή απάντηση είναι τουλάχιστον 1,5 φορά η "
                               "επόμενη μακρύτερη σε %2 από %3 με απάντηση λέξεις (%4, όριο "
                               "%5 %): %6")
                    .arg(c)
                    .arg(f.muchLonger)
                    .arg(questionCount(f.wordQuestions))
                    .arg(percent(f.muchLonger, f.wordQuestions))
                    .arg(std::lround(kMuchLongerShareLimit * 100))
                    .arg(questionsNamed(m_muchLongerIds[c])));
            m_report.findings.last().chapter = c;
        }
    }

    // Chapter 0 is the whole bank, judged last: it says something of its own
    // only when some of these questions stand in chapters not warned about.
    void noneOrAll()
    {
        QSet<int> warned;
        for (int step = 1; step <= kKefalaiaCount + 1; ++step) {
            // The remainder puts the whole bank last: with four chapters, steps 1 to 5 give 1, 2,
            // 3, 4, 0. By then warned holds the chapters already reported.
            const int c = step % (kKefalaiaCount + 1);
            const ReportFigures& f = m_report.figures[c];
            if (f.noneOrAll < kNoneOrAllMinimum)
                continue;
            // Skips the bank when each of these questions stands in a chapter already warned
            // about. A question outside the chapters has number 0, which is not in the set yet, so
            // it keeps the bank in the check.
            if (c == 0 && std::all_of(m_noneOrAllIds.begin(), m_noneOrAllIds.end(),
                                      [&](int id) { return warned.contains(kefalaioOfId(id)); }))
                continue;
            const double share = double(f.noneOrAllRight) / f.noneOrAll;
            // Both ends of the range pass. Too low a share is a hint as well, since such an answer
            // could then be ruled out unread.
            if (share >= kNoneOrAllLowShare && share <= kNoneOrAllHighShare)
                continue;
            QList<int> ids;
            for (int id : std::as_const(m_noneOrAllIds)) {
                if (c == 0 || kefalaioOfId(id) == c)
                    ids << id;
            }
            add(ReportFinding::NoneOrAll, ids,
                QStringLiteral("%1: απάντηση «όλα / κανένα από τα παραπάνω» προσφέρουν %2 και "
                               "είναι η σωστή σε %3 (%4, όριο %5 έως %6 %): %7")
                    .arg(c == 0 ? QStringLiteral("Όλη η τράπεζα")
                                : QStringLiteral("Κεφάλαιο %1").arg(c))
                    .arg(questionCount(f.noneOrAll))
                    .arg(f.noneOrAllRight)
                    .arg(percent(f.noneOrAllRight, f.noneOrAll))
                    .arg(std::lround(kNoneOrAllLowShare * 100))
                    .arg(std::lround(kNoneOrAllHighShare * 100))
                    .arg(questionsNamed(ids)));
            // For the bank as a whole add would have taken the chapter of the first question.
            m_report.findings.last().chapter = c;
            warned.insert(c);
        }
    }

    void duplicates()
    {
        // The key joins the normalised text and the picture with a control character, so the two
        // cannot run into each other. Questions with the same words but different pictures get
        // different keys and are not duplicates.
        QMap<QString, QList<int>> byText;
        for (const Item& item : std::as_const(m_items))
            byText[normalisedText(item.text) + u'\x1f' + item.picture] << item.id;
        for (const QList<int>& ids : std::as_const(byText)) {
            if (ids.size() < 2)
                continue;
            // A group counts once, so three equal questions add one and not three.
            count(&ReportFigures::duplicates, ids);
            add(ReportFinding::Duplicate, ids,
                QStringLiteral("Ερωτήσεις %1: ίδιο κείμενο (χωρίς διαφορά πεζών, τόνων και κενών)")
                    .arg(idList(ids)));
        }
    }

    void pairs()
    {
        // Worked out once for each question, because the loops below go through all pairs and
        // would otherwise run the patterns again for every one.
        struct Facts
        {
            QList<Quantity> text;
            QList<Quantity> right;
            QList<Quantity> wrong;
            QString rightText; // normalised, when long enough to identify the fact
            QString normalText;
        };
        QList<Facts> facts;
        for (const Item& item : std::as_const(m_items)) {
            Facts f;
            // Quantities are read from the original text: normalising lowers the case, and mega
            // and milli would become the same letter.
            f.text = quantitiesIn(item.text);
            f.normalText = normalisedText(item.text);
            // With correct at -1 every answer lands in wrong; right stays empty, and the question
            // is passed over when right answers are compared.
            for (int a = 0; a < item.answers.size(); ++a)
                (a == item.correct ? f.right : f.wrong) << quantitiesIn(item.answers[a]);
            if (item.correct >= 0) {
                QString right = normalisedText(item.answers[item.correct]);
                // The right answer may end in a full stop where the other question goes on, so
                // closing marks are cut before the search.
                while (!right.isEmpty() && QStringLiteral(".;·").contains(right.back()))
                    right.chop(1);
                // Short or single-word answers turn up in other questions by chance; only ten
                // characters and two words or more are searched for.
                if (right.size() >= 10 && right.contains(u' '))
                    f.rightText = right;
            }
            facts << f;
        }
        // Both orders of a pair are visited, because question b may give away a without the
        // reverse. The comparison of numbers is the same both ways, and the test j < i further
        // down lets it run once.
        for (int i = 0; i < m_items.size(); ++i) {
            for (int j = 0; j < m_items.size(); ++j) {
                if (i == j)
                    continue;
                const Item& a = m_items[i];
                const Item& b = m_items[j];
                if (!facts[i].rightText.isEmpty() &&
                    containsPhrase(facts[j].normalText, facts[i].rightText)) {
                    count(&ReportFigures::givesAway, {b.id, a.id});
                    add(ReportFinding::GivesAway, {b.id, a.id},
                        QStringLiteral("Το κείμενο της ερώτησης %1 περιέχει τη σωστή απάντηση "
                                       "της ερώτησης %2 («%3»)")
                            .arg(b.id)
                            .arg(a.id)
                            .arg(a.answers[a.correct]));
                }
                if (j < i || facts[i].right.isEmpty() || facts[j].right.isEmpty() ||
                    !shareValue(facts[i].right, facts[j].right))
                    continue;
                // Two questions that both give 2 A and 6 Ω, in either order, and have 12 V as the
                // right answer ask the same thing.
                const bool sameGivens = sameValues(facts[i].text, facts[j].text);
                // A picture holds the numbers that the text does not.
                const bool givenInPicture = (facts[i].text.isEmpty() || facts[j].text.isEmpty()) &&
                                            (!a.picture.isEmpty() || !b.picture.isEmpty()) &&
                                            shareValue(facts[i].wrong, facts[j].wrong);
                // Without numbers in a text the right value alone proves little, so the case of
                // the picture also asks for a shared wrong value.
                if (sameGivens || givenInPicture) {
                    count(&ReportFigures::sameNumbers, {a.id, b.id});
                    add(ReportFinding::SameNumbers, {a.id, b.id},
                        QStringLiteral("Ερωτήσεις %1 και %2: ίδια σωστή απάντηση (%3) από τα ίδια "
                                       "δεδομένα%4")
                            .arg(a.id)
                            .arg(b.id)
                            .arg(facts[i].right.first().shown)
                            .arg(givenInPicture ? QStringLiteral(" (του σχήματος) και κοινές "
                                                                 "λάθος απαντήσεις")
                                                : QString()));
                }
            }
        }
    }

    // Both arguments are normalised by the caller.
    static bool containsPhrase(const QString& text, const QString& phrase)
    {
        // An occurrence inside a longer word does not end the search; it goes on one character
        // further, as a later one may stand free.
        for (qsizetype at = text.indexOf(phrase); at >= 0; at = text.indexOf(phrase, at + 1)) {
            const qsizetype end = at + phrase.size();
            const bool startsWord = at == 0 || !text[at - 1].isLetterOrNumber();
            const bool endsWord = end == text.size() || !text[end].isLetterOrNumber();
            if (startsWord && endsWord)
                return true;
        }
        return false;
    }

    void numberFormats()
    {
        std::array<QList<int>, kNumberStyleCount> idsOfStyle;
        for (const Item& item : std::as_const(m_items)) {
            // Gathered for the whole question first, so that its id enters each list once, however
            // many numbers use the style.
            QSet<int> styles;
            for (const QString& part : QStringList{item.text} + item.answers)
                styles.unite(numberStyles(part));
            for (int s : std::as_const(styles))
                idsOfStyle[s] << item.id;
        }
        // Takes the styles from from up to, but not including, to. With 12 questions writing
        // 14.200, 3 writing 14 200 and none ungrouped, the dot leads and one finding names the 3.
        // On a tie the style listed first leads.
        const auto inconsistent = [&](int from, int to) {
            int most = from;
            for (int s = from; s < to; ++s) {
                if (idsOfStyle[s].size() > idsOfStyle[most].size())
                    most = s;
            }
            for (int s = from; s < to; ++s) {
                if (s == most || idsOfStyle[s].isEmpty())
                    continue;
                // Counted for each question apart, so that every chapter gets its own number,
                // while the finding covers them all.
                for (int id : std::as_const(idsOfStyle[s]))
                    count(&ReportFigures::numberFormat, {id});
                add(ReportFinding::NumberFormat, idsOfStyle[s],
                    QStringLiteral("%1 σε %2, ενώ %3 σε %4: %5")
                        .arg(QString::fromUtf16(kStyleNames[s]))
                        .arg(questionCount(idsOfStyle[s].size()))
                        .arg(QString::fromUtf16(kStyleNames[most]))
                        .arg(questionCount(idsOfStyle[most].size()))
                        .arg(questionsNamed(idsOfStyle[s])));
                // The comparison runs over the whole bank, not over the chapter of the first
                // question.
                m_report.findings.last().chapter = 0;
            }
        };
        // Grouping and decimal marks are compared apart, as a text with a dot for thousands and a
        // comma for decimals is consistent.
        inconsistent(GroupDot, DecimalComma);
        inconsistent(DecimalComma, kNumberStyleCount);
    }

    static QString questionCount(int n)
    {
        return n == 1 ? QStringLiteral("1 ερώτηση") : QStringLiteral("%1 ερωτήσεις").arg(n);
    }

    QList<Item> m_items;
    BankReport m_report;
    // Filled by perQuestion with the questions that offer such an answer, whether or not it is the
    // right one.
    QList<int> m_noneOrAllIds;
    QList<std::pair<int, bool>> m_yesNo; // id, keyed "Όχι"
    QList<std::pair<int, bool>> m_permission;
    // Indexed by chapter like the figures, one list for each.
    std::array<QList<int>, kKefalaiaCount + 1> m_longestIds;
    std::array<QList<int>, kKefalaiaCount + 1> m_muchLongerIds;
};

} // namespace

// "Γείωσης" becomes "γειωσησ". Form D splits an accented letter into the letter and its mark, so
// dropping the marks leaves the bare letter. Patterns and word lists that are matched against the
// result have to be written the same way.
QString normalisedText(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c == QChar(0x03c2) ? QChar(0x03c3) : c; // final sigma
    }
    // Sigma is replaced once more after lower-casing, so that the result has one form of it
    // whatever the conversion gave. simplified() then trims the ends and makes each run of white
    // space a single space.
    return plain.toLower().replace(QChar(0x03c2), QChar(0x03c3)).simplified();
}

bool isAllOrNoneAnswer(const QString& answer)
{
    // The list in docs/bank-format.md; the trailing full stop does not count.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:ολα|ολεσ|ολοι) (?:τα|οι) παραπανω(?: (?:ειναι )?σωστ(?:α|εσ|οι))?|"
                       "ολα αυτα|ολεσ αυτεσ|ολοι αυτοι|"
                       "και (?:τα|οι) (?:δυο|τρια|τρεισ|τεσσερα|τεσσερισ)|"
                       "(?:κανενα|κανενασ|κανεισ|καμια)(?: απο (?:αυτα|αυτεσ|αυτουσ|"
                       "(?:τα|τισ|τουσ) (?:παραπανω|δυο|τρια|τρεισ)))?)[.!]?$"));
    // The pattern is tied to both ends, so the answer has to consist of the phrase alone. "Όλα τα
    // παραπάνω είναι σωστά." matches with its full stop; "Κανένα από τα δύο καλώδια" goes on after
    // the phrase and does not, though isNeutralAnswer accepts it.
    return pattern.match(normalisedText(answer)).hasMatch();
}

BankReport bankReport(const BankRows& rows)
{
    return Reporter(rows).run();
}

const char* findingKindName(ReportFinding::Kind kind)
{
    // Indexed by the value of the kind, so the names have to stay in the order of the enum, and a
    // new kind needs its name at the same place.
    static const char* const names[] = {
        "longest_share", "none_or_all",   "odd_form", "duplicate", "same_numbers", "gives_away",
        "unit_range",    "number_format", "yes_no",   "key_echo",  "key_length"};
    return names[kind];
}

QString reportText(const BankReport& report)
{
    QString out = QStringLiteral("Ποιότητα διατύπωσης\n");
    // The whole bank comes first, as its entry is at index 0.
    for (const ReportFigures& f : report.figures) {
        out += f.chapter == 0 ? QStringLiteral("\nΌλη η τράπεζα")
                              : QStringLiteral("\nΚεφάλαιο %1").arg(f.chapter);
        out += QStringLiteral(": %1 με μία σωστή απάντηση\n")
                   .arg(f.questions == 1 ? QStringLiteral("1 ερώτηση")
                                         : QStringLiteral("%1 ερωτήσεις").arg(f.questions));
        out += QStringLiteral("  θέση της σωστής: 1: %1, 2: %2, 3: %3, 4: %4\n")
                   .arg(percent(f.positions[0], f.questions), percent(f.positions[1], f.questions),
                        percent(f.positions[2], f.questions), percent(f.positions[3], f.questions));
        // Both percentages refer to the questions answered in words, the base that the share
        // checks use too.
        out += QStringLiteral("  με απάντηση λέξεις (όχι αριθμό): %1, σωστή η μακρύτερη: %2 (%3), "
                              "τουλάχιστον 1,5 φορά η επόμενη: %4 (%5)\n")
                   .arg(f.wordQuestions)
                   .arg(f.longest)
                   .arg(percent(f.longest, f.wordQuestions))
                   .arg(f.muchLonger)
                   .arg(percent(f.muchLonger, f.wordQuestions));
        out += QStringLiteral("  ερωτήσεις ναι/όχι: %1, σωστό το «Όχι»: %2\n")
                   .arg(f.yesNo)
                   .arg(f.yesNoKeyedNo);
        out += QStringLiteral("  με απάντηση «όλα / κανένα από τα παραπάνω»: %1, σωστή αυτή: %2\n")
                   .arg(f.noneOrAll)
                   .arg(f.noneOrAllRight);
        out += QStringLiteral("  μία απάντηση σε άλλη μορφή: %1\n").arg(f.oddForm);
        out += QStringLiteral("  ίδιο κείμενο: %1, ίδιο ζητούμενο από ίδια δεδομένα: %2, "
                              "κείμενο με τη σωστή απάντηση άλλης: %3\n")
                   .arg(f.duplicates)
                   .arg(f.sameNumbers)
                   .arg(f.givesAway);
        out += QStringLiteral("  λέξη του κειμένου μόνο στη σωστή απάντηση: %1\n").arg(f.keyEcho);
        out += QStringLiteral("  αριθμοί με μονάδα εκτός ορίων: %1, ερωτήσεις με ασυνεπή γραφή "
                              "αριθμών: %2\n")
                   .arg(f.unitRange)
                   .arg(f.numberFormat);
        // Counted over all questions, also those without a single right answer, so it can exceed
        // the number at the head of the section.
        out += QStringLiteral("  χωρίς επεξήγηση: %1\n").arg(f.withoutExplanation);
    }
    // A bank without any explanation needs no list of every id.
    if (report.anyExplanation && !report.withoutExplanation.isEmpty()) {
        QStringList ids;
        for (int id : report.withoutExplanation)
            ids << QString::number(id);
        out += QStringLiteral("\nΕρωτήσεις χωρίς επεξήγηση (%1): %2\n")
                   .arg(report.withoutExplanation.size())
                   .arg(ids.join(QStringLiteral(", ")));
    }
    // The heading appears only when there is something to list.
    if (!report.findings.isEmpty()) {
        out += QStringLiteral("\nΠροειδοποιήσεις διατύπωσης:\n");
        for (const ReportFinding& f : report.findings)
            out += QStringLiteral("  ") + f.message + u'\n';
    }
    return out;
}

// Carries the same figures as the text, with the limits beside them, so that a reader can judge
// the shares without knowing the constants.
QByteArray reportJson(const BankReport& report)
{
    QJsonArray chapters;
    QJsonObject whole;
    for (const ReportFigures& f : report.figures) {
        QJsonObject o;
        // The object of the whole bank has no chapter key; it goes under "bank" and not into the
        // array.
        if (f.chapter > 0)
            o[QStringLiteral("chapter")] = f.chapter;
        o[QStringLiteral("questions")] = f.questions;
        o[QStringLiteral("correct_position")] =
            QJsonArray{f.positions[0], f.positions[1], f.positions[2], f.positions[3]};
        o[QStringLiteral("word_questions")] = f.wordQuestions;
        o[QStringLiteral("correct_longest")] = f.longest;
        o[QStringLiteral("correct_longest_1_5")] = f.muchLonger;
        o[QStringLiteral("yes_no")] = f.yesNo;
        o[QStringLiteral("yes_no_keyed_no")] = f.yesNoKeyedNo;
        o[QStringLiteral("none_or_all")] = f.noneOrAll;
        o[QStringLiteral("none_or_all_correct")] = f.noneOrAllRight;
        o[QStringLiteral("odd_form")] = f.oddForm;
        o[QStringLiteral("duplicates")] = f.duplicates;
        o[QStringLiteral("same_numbers")] = f.sameNumbers;
        o[QStringLiteral("gives_away")] = f.givesAway;
        o[QStringLiteral("key_echo")] = f.keyEcho;
        o[QStringLiteral("unit_range")] = f.unitRange;
        o[QStringLiteral("number_format")] = f.numberFormat;
        o[QStringLiteral("without_explanation")] = f.withoutExplanation;
        if (f.chapter == 0)
            whole = o;
        else
            chapters.append(o);
    }
    QJsonArray findings;
    for (const ReportFinding& f : report.findings) {
        QJsonArray ids;
        for (int id : f.questions)
            ids.append(id);
        QJsonObject o;
        o[QStringLiteral("kind")] = QLatin1String(findingKindName(f.kind));
        // A finding about the whole bank likewise has no chapter key.
        if (f.chapter > 0)
            o[QStringLiteral("chapter")] = f.chapter;
        o[QStringLiteral("questions")] = ids;
        o[QStringLiteral("message")] = f.message;
        findings.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("bank")] = whole;
    root[QStringLiteral("chapters")] = chapters;
    root[QStringLiteral("longest_share_limit")] = kLongestShareLimit;
    root[QStringLiteral("yes_no_share_limit")] = kYesNoShareLimit;
    root[QStringLiteral("key_length_share_limit")] = kMuchLongerShareLimit;
    root[QStringLiteral("none_or_all_share_range")] =
        QJsonArray{kNoneOrAllLowShare, kNoneOrAllHighShare};
    root[QStringLiteral("warnings")] = findings;
    // Written in full even when no question has an explanation, unlike the list in reportText.
    QJsonArray unexplained;
    for (int id : report.withoutExplanation)
        unexplained.append(id);
    root[QStringLiteral("without_explanation")] = unexplained;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
