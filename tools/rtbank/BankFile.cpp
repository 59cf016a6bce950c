/*
 * Turns question bank rows held in memory into a Firebird file, reads such a file back into the
 * same rows, and writes rows out as text sources by chapter. A build first scans the texts to
 * choose the character set of the columns, then creates, fills and locks the database under a
 * temporary name and renames it last. Reading goes through the query classes of the program
 * instead of a plain Qt connection. The three operations share only the row types and keep no
 * state between calls; failures are thrown as AppError.
 */
#include "rtbank/BankFile.h"

#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "questionbank/BankExplanations.h"
#include "questionbank/FbAdmin.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/Kefalaia.h"
#include "questionbank/SqlQuery.h"
#include "questionbank/rtdm.h"
#include "rtbank/BankSource.h"
#include "rtbank/Windows1253.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Texts in windows-1253 are stored in WIN1253 columns of the declared sizes,
// a quarter of the width of UTF8 ones (which cannot hold 8192 characters);
// the engine gives them to the program in UTF-8 all the same.
QStringList schema(bool win1253)
{
    // UTF8 takes up to four bytes a character: 8191 × 4 = 32764 bytes fit the limit of a VARCHAR,
    // 8192 × 4 = 32768 do not.
    const QString text = win1253 ? QStringLiteral("VARCHAR(8192) CHARACTER SET WIN1253")
                                 : QStringLiteral("VARCHAR(8191) CHARACTER SET UTF8");
    const QString picture = win1253 ? QStringLiteral("VARCHAR(800) CHARACTER SET WIN1253")
                                    : QStringLiteral("VARCHAR(800) CHARACTER SET UTF8");
    // Neither table has a key, so repeated ids are stored as they come; exportBank sorts them out
    // when it meets them.
    return {QStringLiteral("CREATE TABLE EROTISEISN (AA BIGINT NOT NULL, KEFALAIO INTEGER, "
                           "EROTISIAA INTEGER, EROTISI %1, EIKONA %2, ENTRY INTEGER, KAT1 INTEGER, "
                           "ENTRY_A INTEGER, KAT1_A INTEGER)")
                .arg(text, picture),
            QStringLiteral("CREATE TABLE apantiseisN (AA BIGINT NOT NULL, EROTISIAA BIGINT, "
                           "APANTISIAA BIGINT, APANTISI %1, SOSTO INTEGER)")
                .arg(text)};
}

// Explanations have a column of their own form, so that a sign windows-1253
// lacks in one of them never widens the tables the exams read.
QString explanationSchema(bool win1253)
{
    // EROTISIAA is a primary key here, so a second explanation of one question makes its insert
    // fail and with it the whole build. The name comes from a constant, while the INSERT in
    // fillBank spells it out; the two have to agree.
    return QStringLiteral("CREATE TABLE %1 (EROTISIAA INTEGER NOT NULL PRIMARY KEY, EPEXIGISI %2)")
        .arg(QString::fromUtf16(BankExplanations::kTableName),
             win1253 ? QStringLiteral("VARCHAR(8192) CHARACTER SET WIN1253")
                     : QStringLiteral("VARCHAR(8191) CHARACTER SET UTF8"));
}

// The character at text[at], joined with its low surrogate when it has one.
char32_t characterAt(const QString& text, qsizetype at)
{
    // The bound is checked before the next unit is read, as a high surrogate may be the last one
    // of the text; a lone surrogate is returned as it stands.
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

// Empty when every character of the text has a place in windows-1253, which holds for an empty
// text too.
std::optional<char32_t> firstCharacterOutside(const QString& text)
{
    const qsizetype at = firstOutsideWindows1253(QStringView(text));
    if (at < 0)
        return std::nullopt;
    return characterAt(text, at);
}

// what is the subject of the Greek sentence, so callers pass a noun phrase such as the one rowName
// gives. Both values go in with one arg call, so a percent sign in the first is not taken for a
// place marker.
[[noreturn]] void sqlFailure(const QString& what, const QSqlError& error)
{
    throw AppError(QStringLiteral("%1 απέτυχε:\n -%2").arg(what, error.text()));
}

// The order is that of the question marks of the INSERT in fillBank: insertRows binds by position,
// so a column added there needs its value at the same place here. sets[0] to sets[3] fill ENTRY,
// KAT1, ENTRY_A and KAT1_A.
QVariantList columnValues(const QuestionRow& q)
{
    return {q.aa,      q.kefalaio, q.erotisiAA, q.erotisi, q.eikona,
            q.sets[0], q.sets[1],  q.sets[2],   q.sets[3]};
}

// Five values, in the column order of the answer INSERT.
QVariantList columnValues(const AnswerRow& a)
{
    return {a.aa, a.erotisiAA, a.apantisiAA, a.apantisi, a.sosto};
}

// Names the row in the message of a failed insert; insertRows picks the overload by the type of
// the row.
QString rowName(const QuestionRow& q)
{
    return QStringLiteral("Η εγγραφή της ερώτησης %1").arg(q.erotisiAA);
}

QVariantList columnValues(const ExplanationRow& e)
{
    return {e.erotisiAA, e.epexigisi};
}

QString rowName(const ExplanationRow& e)
{
    return QStringLiteral("Η επεξήγηση της ερώτησης %1").arg(e.erotisiAA);
}

QString rowName(const AnswerRow& a)
{
    return QStringLiteral("Η εγγραφή της απάντησης %1 της ερώτησης %2")
        .arg(a.apantisiAA)
        .arg(a.erotisiAA);
}

// One prepared INSERT, run with the values of every row: the texts travel as
// parameters and never become part of the statement.
template <typename Row>
void insertRows(const QSqlDatabase& db, const char* statement, const QList<Row>& rows)
{
    // Prepared once and executed again for each row with new values. The first row that fails ends
    // the loop by an exception, and fillBank then rolls back the rows before it.
    QSqlQuery insert(db);
    if (!insert.prepare(QString::fromLatin1(statement)))
        sqlFailure(QStringLiteral("Η προετοιμασία της εντολής εγγραφής"), insert.lastError());
    for (const Row& row : rows) {
        const QVariantList values = columnValues(row);
        for (int c = 0; c < values.size(); ++c)
            insert.bindValue(c, values[c]);
        if (!insert.exec())
            sqlFailure(rowName(row), insert.lastError());
    }
}

// form holds the texts that do not fit windows-1253; an empty member therefore means that the
// narrow columns will do. The database at path has to exist already and have no tables of these
// names.
void fillBank(const QString& path, const BankRows& rows, const BuildResult& form)
{
    // Qt keeps connections by name for the whole process, so a random name keeps this one apart
    // from others.
    const QString connection =
        QStringLiteral("rtbank-build-%1").arg(QRandomGenerator::global()->generate());
    {
        // db lives in an inner block because removeDatabase expects that no handle of the
        // connection is left; the queries are gone by then too.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        try {
            if (!db.open())
                sqlFailure(QStringLiteral("Η σύνδεση με τη νέα βάση δεδομένων"), db.lastError());
            // Tables are created outside a transaction: the driver commits each
            // statement, and the inserts need the tables committed.
            QStringList statements = schema(!form.texts);
            // A bank without explanations gets no such table at all, and the inserts below make
            // the same test.
            if (!rows.explanations.isEmpty())
                statements << explanationSchema(!form.explanations);
            for (const QString& statement : std::as_const(statements)) {
                QSqlQuery ddl(db);
                if (!ddl.exec(statement))
                    sqlFailure(QStringLiteral("Η δημιουργία των πινάκων"), ddl.lastError());
            }
            // All rows go in with one transaction, so a failing insert leaves none of them behind.
            if (!db.transaction())
                sqlFailure(QStringLiteral("Η έναρξη της συναλλαγής"), db.lastError());

            insertRows(db,
                       "INSERT INTO EROTISEISN (AA, KEFALAIO, EROTISIAA, EROTISI, EIKONA, ENTRY, "
                       "KAT1, ENTRY_A, KAT1_A) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       rows.questions);
            insertRows(db,
                       "INSERT INTO apantiseisN (AA, EROTISIAA, APANTISIAA, APANTISI, SOSTO) "
                       "VALUES (?, ?, ?, ?, ?)",
                       rows.answers);
            if (!rows.explanations.isEmpty()) {
                insertRows(db, "INSERT INTO EPEXIGISEISN (EROTISIAA, EPEXIGISI) VALUES (?, ?)",
                           rows.explanations);
            }
            if (!db.commit())
                sqlFailure(QStringLiteral("Η ολοκλήρωση της συναλλαγής"), db.lastError());
        } catch (...) {
            // Here db is still in scope, so it is emptied by hand before the connection is
            // removed. The rollback comes first, as it needs the connection open, and the error
            // then goes on unchanged.
            db.rollback();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw;
        }
        // Closed before buildBankFile makes the file read-only and renames it.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QString temporaryPathBeside(const QFileInfo& out)
{
    for (;;) {
        const QString candidate = out.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(out.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Every row of a statement, converted by read while it is the current row.
template <typename Read> auto readTable(TSQLQuery& query, const QString& sql, Read read)
{
    // The element type is whatever read returns, so one function serves questions and answers.
    QList<decltype(read(query))> rows;
    query.sql = sql;
    query.open();
    for (int r = 0; r < query.recordCount(); ++r) {
        // The field functions that read calls look at the current row, so it is set before each
        // call.
        query.setCurrentRow(r);
        rows << read(query);
    }
    query.close();
    return rows;
}

} // namespace

// Looks at each question with its text before its picture name, then at the answers, and stops at
// the first hit. Explanations are left out on purpose of the column choice: they have the overload
// below.
std::optional<OutsideWindows1253> firstOutsideWindows1253(const BankRows& rows)
{
    for (const QuestionRow& q : rows.questions) {
        if (const auto c = firstCharacterOutside(q.erotisi))
            return OutsideWindows1253{QStringLiteral("το κείμενο της ερώτησης %1").arg(q.erotisiAA),
                                      *c};
        if (const auto c = firstCharacterOutside(q.eikona))
            return OutsideWindows1253{
                QStringLiteral("το όνομα εικόνας της ερώτησης %1").arg(q.erotisiAA), *c};
    }
    for (const AnswerRow& a : rows.answers) {
        if (const auto c = firstCharacterOutside(a.apantisi)) {
            return OutsideWindows1253{
                QStringLiteral("η απάντηση %1 της ερώτησης %2").arg(a.apantisiAA).arg(a.erotisiAA),
                *c};
        }
    }
    return std::nullopt;
}

std::optional<OutsideWindows1253> firstOutsideWindows1253(const QList<ExplanationRow>& explanations)
{
    for (const ExplanationRow& e : explanations) {
        if (const auto c = firstCharacterOutside(e.epexigisi))
            return OutsideWindows1253{
                QStringLiteral("η επεξήγηση της ερώτησης %1").arg(e.erotisiAA), *c};
    }
    return std::nullopt;
}

// The checks up front run before anything is written. From the creation of the temporary file on,
// every failure passes through the catch block, which removes it.
BuildResult buildBankFile(const BankRows& rows, const QString& outPath, bool replace)
{
    prepareFirebirdEnvironment();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))) {
        throw AppError(QStringLiteral("Το πρόγραμμα οδήγησης QIBASE της Qt (libqsqlibase.so) δεν "
                                      "βρέθηκε· ελέγξτε την εγκατάσταση"));
    }
    const QFileInfo out(outPath);
    if (out.exists() && !replace) {
        throw AppError(QStringLiteral("Το αρχείο \"%1\" υπάρχει ήδη· δώστε --replace για να "
                                      "αντικατασταθεί")
                           .arg(outPath));
    }
    // Reached for an existing folder only with replace, as the check above refuses it otherwise; a
    // file cannot be renamed over a folder.
    if (out.isDir())
        throw AppError(QStringLiteral("Το \"%1\" είναι φάκελος, όχι αρχείο").arg(outPath));
    if (!out.absoluteDir().exists()) {
        throw AppError(QStringLiteral("Ο φάκελος \"%1\" δεν υπάρχει").arg(out.absolutePath()));
    }

    // Both scans come before the tables are created, as their column types depend on them; the
    // same value is returned to the caller at the end.
    const BuildResult result{firstOutsideWindows1253(rows),
                             firstOutsideWindows1253(rows.explanations)};
    const QString temporary = temporaryPathBeside(out);
    try {
        FbAdmin::createDatabase(temporary);
        fillBank(temporary, rows, result);
        // Comes after fillBank, since a read-only database takes no inserts.
        FbAdmin::setReadOnly(temporary);
        // A bank is data to hand out: readable by everyone, written by no one
        // but its owner (and the engine keeps it read-only anyway).
        QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // The C function rename takes bytes, so both paths are put in the encoding of the file
        // system.
        const QByteArray from = QFile::encodeName(temporary);
        const QByteArray to = QFile::encodeName(out.absoluteFilePath());
        // rename() replaces an existing file in one step; without --replace a
        // file that appeared meanwhile is still kept.
        if (!replace && QFileInfo::exists(outPath)) {
            // Asked anew from the disk, since out may still hold the answer of its first check.
            throw AppError(QStringLiteral("Το αρχείο \"%1\" υπάρχει ήδη· δώστε --replace για να "
                                          "αντικατασταθεί")
                               .arg(outPath));
        }
        if (std::rename(from.constData(), to.constData()) != 0) {
            throw AppError(
                QStringLiteral("Η μετονομασία του \"%1\" σε \"%2\" απέτυχε: %3")
                    .arg(temporary, outPath, QString::fromLocal8Bit(std::strerror(errno))));
        }
    } catch (...) {
        // Also runs when the database was never created; removing a file that is not there just
        // returns false.
        QFile::remove(temporary);
        throw;
    }
    return result;
}

// The path is checked here first, so that a wrong one gives a plain message instead of an error of
// the engine.
BankRows readBankFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("Η τράπεζα \"%1\" δεν υπάρχει").arg(path));
    TIBConnection db(QStringLiteral("db"));
    db.databaseName = QFileInfo(path).absoluteFilePath();
    db.userName = QStringLiteral("SYSDBA");
    // One transaction serves the two queries and the explanations, and ends once everything is
    // copied into rows.
    TSQLTransaction transaction(QStringLiteral("SQLTransaction1"), db);
    BankRows rows;

    TSQLQuery questions(QStringLiteral("sqlErotiseis"), db, transaction);
    rows.questions =
        readTable(questions, QString::fromUtf16(Tdm::kErotiseisSql), [](const TSQLQuery& query) {
            QuestionRow q;
            q.aa = query.fieldAsLargeInt(QStringLiteral("AA"));
            q.kefalaio = query.fieldAsInteger(QStringLiteral("KEFALAIO"));
            q.erotisiAA = query.fieldAsInteger(QStringLiteral("EROTISIAA"));
            q.erotisi = query.fieldAsString(QStringLiteral("EROTISI"));
            q.eikona = query.fieldAsString(QStringLiteral("EIKONA"));
            // ExamTypes counts from 1 and sets from 0, so type 1 goes to sets[0].
            for (int t = 1; t <= kExamTypeCount; ++t)
                q.sets[t - 1] = query.fieldAsInteger(QLatin1String(ExamTypes[t].setColumn));
            return q;
        });
    TSQLQuery answers(QStringLiteral("sqlApantiseis"), db, transaction);
    rows.answers =
        readTable(answers, QString::fromUtf16(Tdm::kApantiseisSql), [](const TSQLQuery& query) {
            AnswerRow a;
            a.aa = query.fieldAsLargeInt(QStringLiteral("AA"));
            // BIGINT in this table, though INTEGER in the question table, so it is read at full
            // width.
            a.erotisiAA = query.fieldAsLargeInt(QStringLiteral("EROTISIAA"));
            a.apantisiAA = query.fieldAsLargeInt(QStringLiteral("APANTISIAA"));
            a.apantisi = query.fieldAsString(QStringLiteral("APANTISI"));
            a.sosto = query.fieldAsInteger(QStringLiteral("SOSTO"));
            return a;
        });
    rows.explanations = BankExplanations(db, transaction).rows();
    transaction.endTransaction();
    db.close();
    return rows;
}

// Rows that cannot be written, such as repeated ones or answers without a question, are left out
// with a warning instead of stopping the export.
ExportResult exportBank(const BankRows& rows, const QString& dir)
{
    QDir folder(dir);
    if (folder.exists()) {
        // Other files in the folder do no harm; the test is for .rtq files directly in it.
        if (!folder.entryList({QStringLiteral("*.rtq")}, QDir::Files).isEmpty()) {
            throw AppError(QStringLiteral("Ο φάκελος \"%1\" έχει ήδη αρχεία .rtq· δώστε έναν κενό "
                                          "ή νέο φάκελο")
                               .arg(dir));
        }
    } else if (!QDir().mkpath(dir)) {
        throw AppError(QStringLiteral("Ο φάκελος \"%1\" δεν δημιουργείται").arg(dir));
    }

    ExportResult result;
    // The answers the program would show: the first row of each number 1 to 4.
    std::map<std::pair<qint64, qint64>, const AnswerRow*> answerOf;
    // Collected before answers and explanations are looked at, so that those of an unknown
    // question can be told apart.
    QSet<qint64> questionIds;
    for (const QuestionRow& q : rows.questions)
        questionIds.insert(q.erotisiAA);
    for (const AnswerRow& a : rows.answers) {
        if (!questionIds.contains(a.erotisiAA)) {
            result.warnings << QStringLiteral("Η απάντηση %1 της ερώτησης %2 παραλείφθηκε: η "
                                              "ερώτηση δεν υπάρχει")
                                   .arg(a.apantisiAA)
                                   .arg(a.erotisiAA);
        } else if (a.apantisiAA < 1 || a.apantisiAA > 4) {
            result.warnings << QStringLiteral("Η απάντηση %1 της ερώτησης %2 παραλείφθηκε: οι "
                                              "απαντήσεις αριθμούνται 1 έως 4")
                                   .arg(a.apantisiAA)
                                   .arg(a.erotisiAA);
        } else if (!answerOf.emplace(std::make_pair(a.erotisiAA, a.apantisiAA), &a).second) {
            // emplace leaves the map as it is when the key is taken, so the first row stays and
            // this one is reported.
            result.warnings << QStringLiteral("Η δεύτερη απάντηση %1 της ερώτησης %2 παραλείφθηκε")
                                   .arg(a.apantisiAA)
                                   .arg(a.erotisiAA);
        }
    }

    // The explanation the program would show: the first row of an id.
    QHash<qint64, QString> explanationOf;
    // Kept apart from explanationOf because an empty explanation also uses up its id: with an
    // empty first row and a filled second one, both are warned about and the question has no
    // explanation.
    QSet<qint64> explained;
    for (const ExplanationRow& e : rows.explanations) {
        const QString what = QStringLiteral("Η επεξήγηση της ερώτησης %1").arg(e.erotisiAA);
        if (!questionIds.contains(e.erotisiAA)) {
            result.warnings << what + QStringLiteral(" παραλείφθηκε: η ερώτηση δεν υπάρχει");
        } else if (explained.contains(e.erotisiAA)) {
            result.warnings << QStringLiteral("Η δεύτερη επεξήγηση της ερώτησης %1 παραλείφθηκε")
                                   .arg(e.erotisiAA);
        } else {
            explained.insert(e.erotisiAA);
            if (e.epexigisi.trimmed().isEmpty())
                result.warnings << what + QStringLiteral(" παραλείφθηκε: είναι κενή");
            else
                explanationOf.insert(e.erotisiAA, e.epexigisi);
        }
    }

    // One file per chapter, questions in id order; the first row of an id wins.
    QMap<int, QMap<int, const QuestionRow*>> byChapter;
    for (const QuestionRow& q : rows.questions) {
        // This makes the chapter entry even when the question turns out to be a repeat, so a
        // chapter may stay empty.
        QMap<int, const QuestionRow*>& chapter = byChapter[q.kefalaio];
        // All chapters are searched, since a repeat may carry another chapter: id 105 first in
        // chapter 1 and then in chapter 2 is written in chapter 1 only.
        bool duplicate = false;
        for (const auto& other : std::as_const(byChapter))
            duplicate = duplicate || other.contains(q.erotisiAA);
        if (duplicate) {
            result.warnings
                << QStringLiteral("Η δεύτερη γραμμή της ερώτησης %1 παραλείφθηκε").arg(q.erotisiAA);
            continue;
        }
        chapter.insert(q.erotisiAA, &q);
    }

    for (auto chapter = byChapter.cbegin(); chapter != byChapter.cend(); ++chapter) {
        if (chapter->isEmpty())
            continue;
        // Chapter 2 gives chapter2.rtq, while a row with chapter 7 or 0 still gets a file,
        // chapter-other-7.rtq or chapter-other-0.rtq.
        const QString name = chapter.key() >= 1 && chapter.key() <= 4
                                 ? QStringLiteral("chapter%1.rtq").arg(chapter.key())
                                 : QStringLiteral("chapter-other-%1.rtq").arg(chapter.key());
        QString text = QStringLiteral("# Κεφάλαιο %1 %2\n")
                           .arg(chapter.key())
                           .arg(kefalaioTitle(chapter.key()));
        for (const QuestionRow* q : *chapter) {
            // The highest answer number present. A gap below it becomes a null entry, so that
            // later answers keep their numbers: rows 1, 2 and 4 give a list of four with null in
            // third place, rows 1 and 2 a list of two.
            int last = 0;
            for (int k = 1; k <= 4; ++k) {
                if (answerOf.count({q->erotisiAA, k}))
                    last = k;
            }
            QList<const AnswerRow*> answers;
            for (int k = 1; k <= last; ++k) {
                const auto it = answerOf.find({q->erotisiAA, k});
                answers << (it == answerOf.end() ? nullptr : it->second);
            }
            text += u'\n' + questionSourceText(*q, answers, explanationOf.value(q->erotisiAA),
                                               result.warnings);
            ++result.questions;
        }
        const QString path = folder.filePath(name);
        // QSaveFile puts the file in place only at commit, so a failed write leaves no half file;
        // chapters written before it stay in the folder.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            throw AppError(
                QStringLiteral("Το αρχείο \"%1\" δεν γράφτηκε: %2").arg(path, file.errorString()));
        }
        result.files << path;
    }
    return result;
}
