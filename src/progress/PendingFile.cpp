/*
 * Turns progress records into indented JSON and reads them back. write() sends each record through
 * recordJson(), while read() checks the JSON, the marker and the version before one Reader goes
 * through the records. The Reader keeps the first problem it meets, and its getters still return a
 * placeholder on bad input, so a value counts only while fine() holds. The key names in the two
 * halves must match, or a file just written reads back as Damaged.
 */
#include "progress/PendingFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace pendingfile {

namespace {

// toUTC() makes Qt end the text with Z, which Reader::time() demands. Qt::ISODate leaves out
// milliseconds, so a time comes back in whole seconds.
QString isoUtc(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODate);
}

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

QJsonObject questionJson(const RecordedQuestion& q)
{
    QJsonArray answers;
    for (const QString& a : q.question.answers)
        answers.append(a);
    return {{"position", q.position},        {"bank_id", q.question.id},
            {"chapter", q.question.chapter}, {"text", q.question.text},
            {"picture", q.question.picture}, {"answers", answers},
            {"correct", q.question.key},     {"marked", q.marked},
            {"confirmed", q.confirmed},      {"seconds", q.secondsShown},
            {"times_shown", q.timesShown}};
}

QJsonObject recordJson(const StoreRecord& record)
{
    if (const auto* exam = std::get_if<ExamRecord>(&record)) {
        QJsonArray questions;
        for (const RecordedQuestion& q : exam->questions)
            questions.append(questionJson(q));
        return {{"kind", "exam"},
                {"id", idText(exam->id)},
                {"started", isoUtc(exam->started)},
                {"ended", isoUtc(exam->ended)},
                {"exam_type", exam->examType},
                {"correct", exam->correct},
                {"percentage", exam->percentage},
                {"passed", exam->passed},
                {"clock_seconds", exam->clockSeconds},
                {"ended_by", endName(exam->endedBy)},
                {"questions", questions}};
    }
    if (const auto* answer = std::get_if<PracticeRecord>(&record))
        return {{"kind", "practice"},
                {"id", idText(answer->id)},
                {"answered", isoUtc(answer->answered)},
                {"question", questionJson(answer->asked)}};
    // The last alternative: std::get throws std::bad_variant_access for any other type, so a new
    // kind of record needs a branch above.
    const auto& bookmark = std::get<BookmarkRecord>(record);
    return {{"kind", "bookmark"},
            {"bank_id", bookmark.erotisiAA},
            {"on", bookmark.on},
            {"when", isoUtc(bookmark.when)}};
}

// Reads the fields of one record; the first bad one ends the reading.
class Reader
{
public:
    bool fine() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }

    // JSON numbers are doubles, so wholeness and range are checked before the cast, which is
    // undefined for values outside int. With bounds 0 and 4, 2.5 fails because floor gives 2, and
    // 5 fails as too high. A missing key or another type fails too; the result is then 0, even
    // where lowest is 1.
    int integer(const QJsonObject& o, const char* key, int lowest = 0,
                int highest = std::numeric_limits<int>::max())
    {
        const QJsonValue v = o.value(QLatin1String(key));
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || d < lowest || d > highest) {
            bad(key);
            return 0;
        }
        return static_cast<int>(d);
    }

    QString text(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString())
            bad(key);
        return v.toString();
    }

    bool flag(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool())
            bad(key);
        return v.toBool();
    }

    // Times as the store keeps them: UTC, with a Z.
    QDateTime time(const QJsonObject& o, const char* key)
    {
        // The Z is asked for apart from validity: a time ending in +02:00 parses well but is
        // refused. If text() has failed already, its empty result fails here again without
        // changing the problem kept.
        const QString t = text(o, key);
        const QDateTime parsed = QDateTime::fromString(t, Qt::ISODate);
        if (!parsed.isValid() || !t.endsWith(u'Z'))
            bad(key);
        return parsed.toUTC();
    }

    QUuid id(const QJsonObject& o)
    {
        // fromString() gives a null id for malformed text, so one test catches that and an id
        // written as all zeros.
        const QUuid id = QUuid::fromString(text(o, "id"));
        if (id.isNull())
            bad("id");
        return id;
    }

    QJsonObject object(const QJsonValue& v, const char* what)
    {
        // Anything else becomes an empty object, so the fields read from it fail as well; the name
        // given here is the one reported.
        if (!v.isObject())
            bad(what);
        return v.toObject();
    }

    RecordedQuestion question(const QJsonObject& o)
    {
        RecordedQuestion q;
        q.position = integer(o, "position");
        q.question.id = integer(o, "bank_id");
        q.question.chapter = integer(o, "chapter");
        q.question.text = text(o, "text");
        q.question.picture = text(o, "picture");
        // toArray() gives an empty array for a missing or wrongly typed value, so the size test
        // covers those cases too.
        const QJsonArray answers = o.value(QLatin1String("answers")).toArray();
        if (answers.size() != static_cast<int>(q.question.answers.size()))
            bad("answers");
        // fine() in the condition keeps the index within q.question.answers: after a wrong count
        // the loop does not run at all.
        for (int a = 0; fine() && a < answers.size(); ++a) {
            if (!answers[a].isString())
                bad("answers");
            q.question.answers[static_cast<size_t>(a)] = answers[a].toString();
        }
        q.question.key = integer(o, "correct", 0, 4);
        q.marked = integer(o, "marked", 0, 4);
        q.confirmed = flag(o, "confirmed");
        q.secondsShown = integer(o, "seconds");
        q.timesShown = integer(o, "times_shown");
        return q;
    }

    ExamRecord exam(const QJsonObject& o)
    {
        ExamRecord exam;
        exam.id = id(o);
        exam.started = time(o, "started");
        exam.ended = time(o, "ended");
        exam.examType = integer(o, "exam_type", 1, 4);
        exam.correct = integer(o, "correct");
        exam.percentage = integer(o, "percentage", 0, 100);
        exam.passed = flag(o, "passed");
        exam.clockSeconds = integer(o, "clock_seconds");
        // Compared through endName(), the function that wrote the text, so the spellings are not
        // repeated here. A new End value must join this list, or exams ending that way are
        // refused.
        const QString end = text(o, "ended_by");
        bool known = false;
        for (ExamRecord::End e :
             {ExamRecord::End::Clock, ExamRecord::End::LastConfirmation, ExamRecord::End::Escape}) {
            if (endName(e) == end) {
                exam.endedBy = e;
                known = true;
            }
        }
        if (!known)
            bad("ended_by");
        const QJsonValue questions = o.value(QLatin1String("questions"));
        if (!questions.isArray())
            bad("questions");
        QSet<int> positions;
        for (const QJsonValue& q : questions.toArray()) {
            if (!fine())
                break;
            exam.questions.push_back(question(object(q, "questions")));
            // The store keeps one answer per place in the paper.
            if (positions.contains(exam.questions.back().position))
                bad("position");
            positions.insert(exam.questions.back().position);
        }
        return exam;
    }

    // An unknown kind is noted as bad and then read as a bookmark; that result never leaves
    // read(), which clears the records.
    StoreRecord record(const QJsonObject& o)
    {
        const QString kind = text(o, "kind");
        if (kind == QLatin1String("exam"))
            return exam(o);
        if (kind == QLatin1String("practice")) {
            PracticeRecord answer;
            answer.id = id(o);
            answer.answered = time(o, "answered");
            answer.asked = question(object(o.value(QLatin1String("question")), "question"));
            return answer;
        }
        if (kind != QLatin1String("bookmark"))
            bad("kind");
        BookmarkRecord bookmark;
        bookmark.erotisiAA = integer(o, "bank_id");
        bookmark.on = flag(o, "on");
        bookmark.when = time(o, "when");
        return bookmark;
    }

    // Keeps the first problem: bad("marked") after bad("position") changes nothing, so the message
    // names the field where the reading first went wrong.
    void bad(const char* key)
    {
        if (m_problem.isEmpty())
            m_problem =
                QStringLiteral("λείπει ή δεν είναι έγκυρο το πεδίο «%1»").arg(QLatin1String(key));
    }

private:
    // Empty while all is well; fine() tests nothing else.
    QString m_problem;
};

} // namespace

QByteArray write(const std::vector<StoreRecord>& records)
{
    QJsonArray list;
    for (const StoreRecord& r : records)
        list.append(recordJson(r));
    const QJsonObject root{
        {"format", QLatin1String(kFormat)}, {"version", kVersion}, {"records", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Contents read(const QByteArray& bytes)
{
    Contents contents;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Without valid JSON no marker can be looked for, so such a file counts as Damaged, not
    // Foreign.
    if (error.error != QJsonParseError::NoError) {
        contents.state = Contents::State::Damaged;
        contents.problem = QStringLiteral("δεν είναι έγκυρο JSON");
        return contents;
    }
    const QJsonObject root = document.object();
    if (!document.isObject() ||
        root.value(QLatin1String("format")).toString() != QLatin1String(kFormat)) {
        contents.state = Contents::State::Foreign;
        contents.problem = QStringLiteral("δεν είναι αρχείο του προγράμματος");
        return contents;
    }
    Reader reader;
    // A missing, fractional or zero version is a problem in the Reader and ends as Damaged further
    // down, not as Newer.
    const int version = reader.integer(root, "version", 1);
    // Decided before the records are looked at, as a later format may lay them out differently.
    if (reader.fine() && version > kVersion) {
        contents.state = Contents::State::Newer;
        return contents;
    }
    const QJsonValue records = root.value(QLatin1String("records"));
    if (!records.isArray())
        reader.bad("records");
    for (const QJsonValue& r : records.toArray()) {
        if (!reader.fine())
            break;
        contents.records.push_back(reader.record(reader.object(r, "records")));
    }
    if (!reader.fine()) {
        contents.state = Contents::State::Damaged;
        contents.problem = reader.problem();
        // Drops the records read before the bad one, so the caller cannot take in half a file.
        contents.records.clear();
        return contents;
    }
    contents.state = Contents::State::Read;
    return contents;
}

} // namespace pendingfile
