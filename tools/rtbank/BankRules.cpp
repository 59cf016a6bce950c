/*
 * Checks the rows of a bank against what the program relies on, and counts how many questions each
 * block of a paper can draw from. The three public checks are independent: each reads the rows,
 * changes nothing, and returns its findings in a list instead of stopping at the first. Findings
 * refer to rows by their index, so the lists in BankRows must keep their order for as long as the
 * findings are in use. The row check indexes answers and question ids first, because its later
 * passes look them up by id.
 */
#include "rtbank/BankRules.h"

#include "exam/PaperComposition.h"
#include "questionbank/DataPaths.h"
#include "questionbank/Kefalaia.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>

#include <map>
#include <utility>

namespace {

// Builds findings about a question row. Findings about answers and explanations are filled in by
// hand in rowIssues, so that their questionRow stays -1.
BankIssue issue(BankIssue::Kind kind, int questionRow, QString message)
{
    BankIssue i;
    i.kind = kind;
    i.questionRow = questionRow;
    i.message = std::move(message);
    return i;
}

} // namespace

QString unsafePictureNameMessage(const QString& name)
{
    // The name goes through printableName, so a line break or tab in it cannot distort the message
    // that complains about it.
    return QStringLiteral("το όνομα εικόνας \"%1\" δεν είναι απλό όνομα αρχείου (κενό, «.», «..», "
                          "ή με '/', '\\' ή χαρακτήρες ελέγχου)")
        .arg(printableName(name));
}

QString printableName(const QString& name)
{
    QString shown;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QList<BankIssue> rowIssues(const BankRows& rows)
{
    // Three passes: answers, explanations, then questions. Within the first two, the else-if
    // chains give a row at most one finding, the earliest that applies; a question row may collect
    // several.
    QList<BankIssue> issues;

    // The program's answer lookup takes the first row of each (id, number).
    std::map<std::pair<qint64, qint64>, int> firstAnswer;
    // Collected before the other passes, since answers and explanations are checked against the
    // whole set of ids whatever the order of the rows.
    QSet<qint64> questionIds;
    for (const QuestionRow& q : rows.questions)
        questionIds.insert(q.erotisiAA);
    for (int a = 0; a < rows.answers.size(); ++a) {
        const AnswerRow& answer = rows.answers[a];
        const auto key = std::make_pair(answer.erotisiAA, answer.apantisiAA);
        BankIssue i;
        i.answerRow = a;
        // emplace leaves an existing entry alone and reports false, so the map keeps the first
        // row. If rows 5 and 9 both hold answer 2 of question 12, row 9 gets the finding and the
        // map still points to 5. The kind stays at its default, Error. This test comes first, so a
        // repeated answer is an error even when its question does not exist.
        if (!firstAnswer.emplace(key, a).second) {
            i.message = QStringLiteral("η ερώτηση %1 έχει δεύτερη απάντηση με αριθμό %2· "
                                       "το πρόγραμμα διαβάζει μόνο την πρώτη")
                            .arg(answer.erotisiAA)
                            .arg(answer.apantisiAA);
            issues << i;
        } else if (!questionIds.contains(answer.erotisiAA)) {
            i.kind = BankIssue::Warning;
            i.message =
                QStringLiteral("ανήκει στην ερώτηση %1, που δεν υπάρχει").arg(answer.erotisiAA);
            issues << i;
        } else if (answer.apantisiAA < 1 || answer.apantisiAA > 4) {
            // Only a warning: the question pass below looks up numbers 1 to 4 and nothing else, so
            // such a row cannot stand in for a missing answer.
            i.kind = BankIssue::Warning;
            i.message = QStringLiteral("ο αριθμός απάντησης %1 είναι έξω από το 1 έως 4 και δεν "
                                       "εμφανίζεται ποτέ")
                            .arg(answer.apantisiAA);
            issues << i;
        }
    }

    // The program's explanation lookup, too, takes the first row of an id.
    QSet<qint64> explained;
    for (int e = 0; e < rows.explanations.size(); ++e) {
        const ExplanationRow& explanation = rows.explanations[e];
        BankIssue i;
        i.explanationRow = e;
        if (!questionIds.contains(explanation.erotisiAA)) {
            i.message = QStringLiteral("η ερώτηση δεν υπάρχει");
            issues << i;
        } else if (explained.contains(explanation.erotisiAA)) {
            i.message = QStringLiteral("δεύτερη επεξήγηση της ίδιας ερώτησης· το πρόγραμμα "
                                       "διαβάζει μόνο την πρώτη");
            issues << i;
        } else if (explanation.epexigisi.trimmed().isEmpty()) {
            i.kind = BankIssue::Warning;
            i.message = QStringLiteral("είναι κενή");
            issues << i;
        }
        // Recorded even when the text is empty, because the first row counts whatever it holds. An
        // empty explanation followed by a full one for the same question gives a warning for the
        // first and an error for the second.
        explained.insert(explanation.erotisiAA);
    }

    QHash<int, int> firstRowOfId;
    for (int r = 0; r < rows.questions.size(); ++r) {
        const QuestionRow& q = rows.questions[r];
        const auto seen = firstRowOfId.constFind(q.erotisiAA);
        if (seen != firstRowOfId.constEnd()) {
            // The earlier row is stored as well, so a message can point to both places. The
            // remaining checks are skipped for the repeated row: answers belong to the id, not to
            // the row, and would only yield the same findings again. Its own chapter, picture and
            // text therefore stay unchecked until the id is made unique.
            BankIssue i = issue(BankIssue::Error, r,
                                QStringLiteral("το αναγνωριστικό %1 υπάρχει ήδη· τα "
                                               "αναγνωριστικά πρέπει να είναι μοναδικά")
                                    .arg(q.erotisiAA));
            i.otherQuestionRow = *seen;
            issues << i;
            continue;
        }
        firstRowOfId.insert(q.erotisiAA, r);

        const int chapter = kefalaioOfId(q.erotisiAA);
        // Chapter 0 means that no range holds the id. Range ends are exclusive, hence the "- 1"
        // wherever one is shown. Without a chapter from the id there is nothing to compare the
        // column with, so only one of the two findings can arise.
        if (chapter == 0) {
            issues << issue(BankIssue::Error, r,
                            QStringLiteral("το αναγνωριστικό %1 είναι έξω από τις περιοχές των "
                                           "κεφαλαίων (%2 έως %3)")
                                .arg(q.erotisiAA)
                                .arg(Kefalaia[1].rangeFrom)
                                .arg(Kefalaia[kKefalaiaCount].rangeTo - 1));
        } else if (q.kefalaio != chapter) {
            issues << issue(BankIssue::Error, r,
                            QStringLiteral("το κεφάλαιο είναι %1, ενώ το αναγνωριστικό %2 ανήκει "
                                           "στο κεφάλαιο %3 (%4 έως %5)")
                                .arg(q.kefalaio)
                                .arg(q.erotisiAA)
                                .arg(chapter)
                                .arg(Kefalaia[chapter].rangeFrom)
                                .arg(Kefalaia[chapter].rangeTo - 1));
        }

        // kNoPicture is the value for "no picture" and is exempt from the rules for file names.
        if (q.eikona != QStringView(kNoPicture) && !isSafePictureName(q.eikona)) {
            issues << issue(BankIssue::Error, r, unsafePictureNameMessage(q.eikona));
        }

        if (q.erotisi.trimmed().isEmpty())
            issues << issue(BankIssue::Warning, r,
                            QStringLiteral("το κείμενο της ερώτησης είναι κενό"));

        QList<int> correct;
        // Answers 1 and 2 are required and must have text; 3 and 4 may be missing or empty without
        // a finding. Lookups go through firstAnswer, so a repeated answer row affects neither the
        // text nor the correct marks judged here.
        for (int k = 1; k <= 4; ++k) {
            const auto it = firstAnswer.find(std::make_pair(qint64(q.erotisiAA), qint64(k)));
            const AnswerRow* answer = it == firstAnswer.end() ? nullptr : &rows.answers[it->second];
            if (k <= 2 && !answer) {
                // Taking the null case here is what lets the next branch dereference answer for k
                // up to 2.
                issues << issue(BankIssue::Error, r, QStringLiteral("λείπει η απάντηση %1").arg(k));
            } else if (k <= 2 && answer->apantisi.trimmed().isEmpty()) {
                issues << issue(BankIssue::Error, r,
                                QStringLiteral("η απάντηση %1 είναι κενή").arg(k));
            }
            if (answer && answer->sosto == kCorrectAnswerMark)
                correct << k;
        }
        if (correct.isEmpty()) {
            issues << issue(BankIssue::Warning, r,
                            QStringLiteral("καμία απάντηση δεν είναι σημειωμένη ως σωστή"));
        } else if (correct.size() > 1) {
            // With answers 1 and 3 both marked, the message lists "1, 3", and 3 is the one that
            // counts.
            QStringList numbers;
            for (int k : std::as_const(correct))
                numbers << QString::number(k);
            issues << issue(BankIssue::Warning, r,
                            QStringLiteral("σημειωμένες ως σωστές είναι οι απαντήσεις %1· "
                                           "μετρά η τελευταία")
                                .arg(numbers.join(QStringLiteral(", "))));
        }
    }
    return issues;
}

QList<BankIssue> pictureIssues(const BankRows& rows, const QString& imagesDir)
{
    // One issue per file, on the first question that names it.
    QList<QString> names;
    // The hash has no order of its own, so names keeps the order of first use and with it the
    // order of the findings. Names are grouped by exact spelling: two that differ only in letter
    // case are looked up separately, even if they lead to the same file.
    QHash<QString, QList<int>> rowsOfName;
    for (int r = 0; r < rows.questions.size(); ++r) {
        const QString& name = rows.questions[r].eikona;
        // Unsafe names are reported by rowIssues and must not be made into a path here.
        if (name == QStringView(kNoPicture) || !isSafePictureName(name))
            continue;
        if (!rowsOfName.contains(name))
            names << name;
        rowsOfName[name] << r;
    }
    QList<BankIssue> issues;
    for (const QString& name : std::as_const(names)) {
        const QString path = resolvePathCaseInsensitive(imagesDir, name + QStringLiteral(".jpg"));
        QString problem;
        if (!QFileInfo(path).isFile()) {
            problem = QStringLiteral("η εικόνα \"%1\" δεν υπάρχει").arg(path);
        } else {
            // Decoding the whole image also catches a file that exists but is damaged or is no
            // image at all.
            QImageReader reader(path);
            if (reader.read().isNull()) {
                problem = QStringLiteral("η εικόνα \"%1\" δεν διαβάζεται: %2")
                              .arg(path, reader.errorString());
            }
        }
        if (problem.isEmpty())
            continue;
        const QList<int>& users = rowsOfName[name];
        if (users.size() > 1) {
            QStringList others;
            // Starts at 1 because the first user carries the finding itself. A bad picture used by
            // rows 3, 8 and 12 gives one error on row 3 that lists the ids of rows 8 and 12.
            for (qsizetype u = 1; u < users.size(); ++u)
                others << QString::number(rows.questions[users[u]].erotisiAA);
            problem += QStringLiteral(" (τη δείχνουν και οι ερωτήσεις %1)")
                           .arg(others.join(QStringLiteral(", ")));
        }
        issues << issue(BankIssue::Error, users.first(), problem);
    }
    return issues;
}

QList<BlockCoverage> blockCoverage(const BankRows& rows)
{
    // Exam types count from 1, while the sets of a row are indexed from 0, hence t - 1 below. The
    // table only states needed and available; judging a shortfall is left to the caller.
    QList<BlockCoverage> table;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        const ExamTypeInfo& type = ExamTypes[t];
        for (int b = 0; b < type.blockCount; ++b) {
            const PaperBlock& block = type.blocks[b];
            // A set, so that a repeated id counts once: a paper cannot draw more different
            // questions than there are ids.
            QSet<int> ids;
            for (const QuestionRow& q : rows.questions) {
                if (q.sets[t - 1] == 1 && block.holds(q.erotisiAA))
                    ids.insert(q.erotisiAA);
            }
            BlockCoverage c;
            c.examType = t;
            c.lastPosition = block.lastPosition;
            // Both ends are inclusive: a block of 5 that ends at position 20 starts at 20 - 5 + 1
            // = 16.
            c.firstPosition = block.lastPosition - blockSize(type, b) + 1;
            c.kefalaio = block.kefalaio;
            c.rangeFrom = block.rangeFrom();
            c.rangeTo = block.rangeTo();
            c.needed = blockSize(type, b);
            c.available = static_cast<int>(ids.size());
            table << c;
        }
    }
    return table;
}
