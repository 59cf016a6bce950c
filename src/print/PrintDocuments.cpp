/*
 * Turns questions, stored mistakes and the result sheet into PrintDocument values, each a title, a
 * date and a list of blocks. questionBlock lays out one question, and the callers append their own
 * parts, such as the marked answer or an explanation, before moving the block into the document. A
 * practice paper takes two calls: drawPracticePaper gives the ids, and practicePaperDocument lays
 * them out under the same number and type. lastResultDocument loads the result file and hands it
 * to resultDocument, which scores it again from its rows.
 */
#include "print/PrintDocuments.h"

#include "exam/BlockDraw.h"
#include "exam/PaperComposition.h"
#include "exam/ReviewSheet.h"
#include "exam/Scoring.h"
#include "questionbank/AppError.h"
#include "questionbank/PicturePath.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <random>

namespace {

// Tied to the 10% cell width in the answer grid: ten such cells fill a table row, so another
// column count needs another width.
constexpr int kGridColumns = 10;
constexpr int kKeyLinesPerBlock = 10;

// The bank's texts as rich text: markup characters as themselves, line breaks kept.
QString esc(const QString& text)
{
    // Escaping comes first, or the <br> tags added below would be escaped as well. CR LF is
    // replaced before the lone LF, which would otherwise match inside the pair and leave a stray
    // CR.
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

QString keyText(int key)
{
    // A number outside 1 to 4 prints as the Greek word for "none".
    return key >= 1 && key <= 4 ? QString::number(key) : QStringLiteral("καμία");
}

// The picture's part: none for "no picture", a note for a name that is no
// file of the pictures folder.
void addPicture(PrintBlock& block, const QString& picture)
{
    if (picture.isEmpty() || picture == QStringView(kNoPicture))
        return;
    // The name is checked before a path is built from it, so a rejected name is shown only as
    // escaped text and never reaches questionPicturePath.
    if (!isSafePictureName(picture)) {
        block.parts.push_back(PrintPart::text(
            QStringLiteral(
                "<p><i>[Η εικόνα «%1» δεν είναι όνομα αρχείου του φακέλου εικόνων]</i></p>")
                .arg(esc(picture))));
        return;
    }
    block.parts.push_back(PrintPart::picture(questionPicturePath(picture)));
}

enum class AnswerMarks
{
    None,    // the answers only
    Correct, // the key in bold
};

// "n. text", the picture, the answers; marks as asked.
PrintBlock questionBlock(const QString& number, const Question& q, AnswerMarks marks)
{
    PrintBlock block;
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" inside the first text would be taken for a place to fill.
    block.parts.push_back(
        PrintPart::text(QStringLiteral("<p><b>%1</b> %2</p>").arg(esc(number), esc(q.text))));
    addPicture(block, q.picture);
    QString answers;
    for (int k = 1; k <= 4; ++k) {
        const QString& a = q.answers[size_t(k - 1)];
        // A skipped answer keeps its number out of use: with the third one empty the captions run
        // 1, 2, 4, so they still agree with the key and with the marked answers.
        if (a.isEmpty())
            continue;
        const QString line = esc(answerCaption(k, a));
        if (marks == AnswerMarks::Correct && k == q.key)
            answers +=
                QStringLiteral("<p style=\"margin-left:16px\"><b>%1 (σωστή)</b></p>").arg(line);
        else
            answers += QStringLiteral("<p style=\"margin-left:16px\">%1</p>").arg(line);
    }
    if (!answers.isEmpty())
        block.parts.push_back(PrintPart::text(answers));
    return block;
}

// Takes finished HTML and does not escape it, so a caller putting bank or file text in must pass
// that through esc() first. Besides headings it also wraps the key's lines and the rows of the
// answer grid.
PrintBlock headingBlock(const QString& html, bool newPage = false)
{
    PrintBlock block;
    block.parts.push_back(PrintPart::text(html));
    block.newPageBefore = newPage;
    return block;
}

// The caption of answer k as plain text, which the caller escapes. The range check guards the
// array access, since k may come from a stored mistake or a cell of the result file; 0, for
// instance, gives the word for "none".
QString answerText(const std::array<QString, 4>& answers, int k)
{
    if (k < 1 || k > 4)
        return QStringLiteral("καμία");
    return answerCaption(k, answers[size_t(k - 1)]);
}

// The key's lines "n. Ερώτηση τράπεζας id: σωστή η k", ten to a block, on pages of their own.
void addKey(PrintDocument& doc, const QString& heading,
            const std::vector<const Question*>& questions)
{
    // Only this heading asks for a new page; the blocks of lines after it simply follow on.
    doc.blocks.push_back(headingBlock(heading, true));
    for (size_t i = 0; i < questions.size(); i += kKeyLinesPerBlock) {
        QString lines;
        // The last block takes what is left: 23 questions give blocks of 10, 10 and 3 lines.
        // Numbering uses j, so it runs on across blocks and matches the order in which the caller
        // printed the questions.
        for (size_t j = i; j < std::min(questions.size(), i + kKeyLinesPerBlock); ++j)
            lines += QStringLiteral("<p>%1. Ερώτηση τράπεζας %2: σωστή η %3</p>")
                         .arg(j + 1)
                         .arg(questions[j]->id)
                         .arg(keyText(questions[j]->key));
        doc.blocks.push_back(headingBlock(lines));
    }
}

} // namespace

QString printExamTypeName(int examType)
{
    // ExamTypes is indexed by the type number itself, counted from 1. An unknown type gets a
    // substitute title here, whereas drawPracticePaper throws for it.
    if (examType < 1 || examType > kExamTypeCount)
        return QStringLiteral("Άγνωστος τύπος εξέτασης");
    return QString::fromUtf16(ExamTypes[examType].title);
}

QList<int> drawPracticePaper(const std::vector<Question>& bank, const QSet<int>& typeSet,
                             int examType, quint32 number)
{
    if (examType < 1 || examType > kExamTypeCount)
        throw AppError(QStringLiteral("Ο τύπος εξέτασης %1 δεν υπάρχει").arg(examType));
    if (number < 1 || number > kMaxPaperNumber)
        throw AppError(
            QStringLiteral("Ο αριθμός φύλλου πρέπει να είναι από 1 έως %1").arg(kMaxPaperNumber));
    const ExamTypeInfo& type = ExamTypes[examType];
    // The C++ standard fixes the output sequence of mt19937 for a given seed. Another engine, or
    // drawing from the generator before this call, would change which paper each number stands
    // for. The paper also depends on the bank and typeSet, since they decide the candidates.
    std::mt19937 generator(number);
    return drawByBlocks(type, blockCandidates(type, bank, typeSet), generator,
                        QStringLiteral("φύλλο εξάσκησης «%1»").arg(printExamTypeName(examType)));
}

PrintDocument practicePaperDocument(const BankContents& bank, const QList<int>& ids, int examType,
                                    quint32 number, const QDate& date)
{
    // All ids are resolved before any block is built, so an unknown id throws without a partial
    // document. The order of ids becomes the numbering of the questions, the grid and the key.
    std::vector<const Question*> questions;
    for (const int id : ids) {
        const Question* q = bank.find(id);
        if (!q)
            throw AppError(QStringLiteral("Η ερώτηση %1 δεν υπάρχει στην τράπεζα").arg(id));
        questions.push_back(q);
    }

    PrintDocument doc;
    doc.title =
        QStringLiteral("Φύλλο εξάσκησης αρ. %1: %2").arg(number).arg(printExamTypeName(examType));
    doc.date = date;
    doc.blocks.push_back(headingBlock(
        QStringLiteral("<p>Φύλλο εξάσκησης αρ. <b>%1</b>, %2 ερωτήσεις. Σημειώστε στο πλέγμα "
                       "απαντήσεων τον αριθμό της απάντησης που διαλέγετε σε κάθε ερώτηση.</p>"
                       "<p>Όνομα: ______________________________</p>")
            .arg(number)
            .arg(questions.size())));
    for (size_t i = 0; i < questions.size(); ++i) {
        const Question& q = *questions[i];
        doc.blocks.push_back(questionBlock(QStringLiteral("%1.").arg(i + 1), q, AnswerMarks::None));
    }

    // The grid starts on a new page, and so does the key after it, so neither shares a sheet side
    // with the questions before it.
    doc.blocks.push_back(headingBlock(
        QStringLiteral("<p><b>Πλέγμα απαντήσεων, φύλλο αρ. %1</b></p>").arg(number), true));
    for (size_t i = 0; i < questions.size(); i += kGridColumns) {
        QString numbers;
        QString boxes;
        // The inner loop runs to the full ten columns even past the last question: 25 questions
        // give three tables, the last with five numbered cells and five blank ones. This keeps the
        // columns equally wide in each table.
        for (size_t j = i; j < i + kGridColumns; ++j) {
            numbers += j < questions.size()
                           ? QStringLiteral("<td align=\"center\" width=\"10%\">%1</td>").arg(j + 1)
                           : QStringLiteral("<td width=\"10%\"></td>");
            boxes += QStringLiteral("<td height=\"28\">&nbsp;</td>");
        }
        doc.blocks.push_back(
            headingBlock(QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                                        "width=\"99%\"><tr>%1</tr><tr>%2</tr></table>")
                             .arg(numbers, boxes)));
    }

    // The same vector that numbered the questions goes to the key, so line n of the key answers
    // question n of the paper.
    addKey(doc,
           QStringLiteral("<p><b>Κλειδί απαντήσεων, φύλλο αρ. %1</b> (%2)</p>")
               .arg(number)
               .arg(esc(printExamTypeName(examType))),
           questions);
    return doc;
}

PrintDocument mistakesDocument(const QList<StoredMistake>& mistakes, const BankContents& bank,
                               const Explanations& explanations, MistakeOrder order,
                               const QDate& date)
{
    if (mistakes.isEmpty())
        throw AppError(QStringLiteral("Δεν υπάρχουν ακόμη λάθη για εκτύπωση: καμία ερώτηση δεν "
                                      "έχει απαντηθεί λάθος σε εξέταση ή εξάσκηση."));
    PrintDocument doc;
    doc.title = QStringLiteral("Τα λάθη μου");
    doc.date = date;
    doc.blocks.push_back(headingBlock(
        QStringLiteral("<p>%1 ερωτήσεις που απαντήθηκαν λάθος σε εξετάσεις και εξάσκηση, %2.</p>")
            .arg(mistakes.size())
            .arg(order == MistakeOrder::Newest ? QStringLiteral("οι πιο πρόσφατες πρώτες")
                                               : QStringLiteral("οι πιο συχνές πρώτες"))));
    for (qsizetype i = 0; i < mistakes.size(); ++i) {
        const StoredMistake& m = mistakes[i];
        // A question counts as changed when its id is gone from the bank or its current version
        // hash differs from the stored one. The hash is looked up only for an id the bank still
        // has.
        const bool changed =
            !bank.find(m.question.id) || bank.versionHashOf(m.question.id) != m.hash;
        // The stored copy is printed, not the bank's, because the marked answer is a position
        // among the answers as they stood then; the bank's present answers could have other texts
        // at those positions.
        PrintBlock block =
            questionBlock(QStringLiteral("%1. (Ερώτηση τράπεζας %2)").arg(i + 1).arg(m.question.id),
                          m.question, AnswerMarks::None);
        QString after = QStringLiteral("<p>Η τελευταία λάθος απάντησή σας: %1<br>"
                                       "<b>Σωστή απάντηση: %2</b><br>Λάθος %3 φορές, "
                                       "τελευταία στις %4.</p>")
                            .arg(esc(answerText(m.question.answers, m.marked)),
                                 esc(answerText(m.question.answers, m.question.key)))
                            .arg(m.wrongCount)
                            .arg(m.lastWrong.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
        if (changed)
            after += QStringLiteral("<p><i>Η ερώτηση έχει αλλάξει στην τράπεζα από τότε· "
                                    "τυπώνεται όπως ήταν όταν την απαντήσατε.</i></p>");
        // value() gives an empty string for an id without an explanation, and then no paragraph is
        // added. Explanations are keyed by id alone, with no version, so for a changed question
        // the text is labelled as belonging to the present form.
        const QString explanation = explanations.value(m.question.id);
        if (!explanation.isEmpty())
            after +=
                QStringLiteral("<p>Επεξήγηση%1: %2</p>")
                    .arg(changed ? QStringLiteral(" (της τωρινής μορφής της ερώτησης)") : QString(),
                         esc(explanation));
        block.parts.push_back(PrintPart::text(after));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

// The pointers refer to elements of bank, so the vector must outlive the result and must not be
// resized or reordered while the result is in use. A chapter without questions gives an empty
// vector, which bookletDocument refuses.
std::vector<const Question*> chapterQuestions(const std::vector<Question>& bank, int chapter)
{
    std::vector<const Question*> questions;
    for (const Question& q : bank) {
        if (q.chapter == chapter)
            questions.push_back(&q);
    }
    std::sort(questions.begin(), questions.end(),
              [](const Question* a, const Question* b) { return a->id < b->id; });
    return questions;
}

// Walks the bank, not the bookmarks, so a bookmark whose question is no longer there is dropped
// silently. The pointers depend on bank as in chapterQuestions.
std::vector<const Question*> bookmarkedQuestions(const std::vector<Question>& bank,
                                                 const QSet<int>& bookmarks)
{
    std::vector<const Question*> questions;
    for (const Question& q : bank) {
        if (bookmarks.contains(q.id))
            questions.push_back(&q);
    }
    std::sort(questions.begin(), questions.end(),
              [](const Question* a, const Question* b) { return a->id < b->id; });
    return questions;
}

PrintDocument bookletDocument(const std::vector<const Question*>& questions, const QString& title,
                              bool withAnswers, const Explanations& explanations, const QDate& date)
{
    if (questions.empty())
        throw AppError(QStringLiteral("Δεν υπάρχουν ερωτήσεις για το έγγραφο «%1».").arg(title));
    PrintDocument doc;
    doc.title = title;
    doc.date = date;
    for (size_t i = 0; i < questions.size(); ++i) {
        const Question& q = *questions[i];
        PrintBlock block =
            questionBlock(QStringLiteral("%1. (Ερώτηση τράπεζας %2)").arg(i + 1).arg(q.id), q,
                          withAnswers ? AnswerMarks::Correct : AnswerMarks::None);
        const QString explanation = explanations.value(q.id);
        // Explanations are printed only together with the answers, since they could give the
        // answer away; without answers the reader gets just the key at the end.
        if (withAnswers && !explanation.isEmpty())
            block.parts.push_back(
                PrintPart::text(QStringLiteral("<p>Επεξήγηση: %1</p>").arg(esc(explanation))));
        doc.blocks.push_back(std::move(block));
    }
    if (!withAnswers)
        addKey(doc, QStringLiteral("<p><b>Κλειδί απαντήσεων</b></p>"), questions);
    return doc;
}

// A type fits fully when its paper length equals the number of rows and each row's chapter title
// is the one its block prescribes; the first such type wins. Failing that, the length alone
// decides, but only if a single type has it: with two types of the same length and no chapter
// match the result is 0.
int examTypeOfSheet(const ResultSheet& sheet)
{
    const qsizetype rows = sheet.size() - 1;
    int byCount = 0;
    int countMatches = 0;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        const ExamTypeInfo& type = ExamTypes[t];
        if (rows != type.erotiseisCount)
            continue;
        byCount = t;
        ++countMatches;
        bool chaptersFit = true;
        // Row 0 is the title row, so index i is also the question's position counted from 1, as
        // blockOfPosition is given it. The loop stops at the first title that differs.
        for (int i = 1; i <= rows && chaptersFit; ++i)
            chaptersFit = sheet[i].value(kColKefalaio) ==
                          kefalaioTitle(type.blocks[blockOfPosition(type, i)].kefalaio);
        if (chaptersFit)
            return t;
    }
    return countMatches == 1 ? byCount : 0;
}

PrintDocument resultDocument(const ResultSheet& sheet, const QDateTime& written,
                             const BankContents& bank, const QDate& date)
{
    // Fewer than two rows means no question at all, at most the titles. Past this check count is
    // at least 1.
    if (sheet.size() < 2)
        throw AppError(QStringLiteral("Δεν υπάρχει αποτέλεσμα εξέτασης για εκτύπωση."));
    // wrongAnswerRows works on its own copy, so sheet stays whole for examTypeOfSheet, which needs
    // every row in its place to compare length and chapters.
    const ResultSheet wrong = wrongAnswerRows(sheet);
    const int count = int(sheet.size() - 1);
    // Both sizes include the title row, hence the - 1. A sheet of 41 rows with 6 left in wrong
    // gives count 40 and correct 40 - 5 = 35; percentage then rounds 87.5 to 88.
    const int correct = count - int(wrong.size() - 1);
    const int percent = percentage(correct, count);
    const int type = examTypeOfSheet(sheet);

    PrintDocument doc;
    doc.title = QStringLiteral("Το αποτέλεσμα της τελευταίας εξέτασης");
    doc.date = date;
    doc.blocks.push_back(headingBlock(
        QStringLiteral("<p>Τύπος: %1<br>Ημερομηνία: %2<br>Σωστές: %3 από %4<br>"
                       "Ποσοστό: %5%<br><b>%6</b></p><p>%7</p>")
            .arg(type ? esc(printExamTypeName(type)) : QStringLiteral("άγνωστος"),
                 written.isValid()
                     ? written.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                     : QStringLiteral("άγνωστη"))
            .arg(correct)
            .arg(count)
            .arg(percent)
            .arg(verdictWord(percent), wrong.size() > 1
                                           ? QStringLiteral("Οι λάθος απαντήσεις με τις σωστές:")
                                           : QStringLiteral("Καμία λάθος απάντηση."))));
    for (qsizetype r = 1; r < wrong.size(); ++r) {
        const QStringList& row = wrong[r];
        // Only the rows left in wrong are parsed, so a bad number in a row answered correctly goes
        // unnoticed, while one here throws and no document is returned.
        const int id = cellToInt(row.value(kColErotisi));
        const int marked = cellToInt(row.value(kColApantisi));
        const int key = cellToInt(row.value(kColSosto));
        // The number is the row's own position cell, not r, so the printed numbers are those of
        // the exam paper and may have gaps.
        const QString number =
            QStringLiteral("%1. (Ερώτηση τράπεζας %2)").arg(row.value(kColPosition)).arg(id);
        const Question* q = bank.find(id);
        // Without the question there are no answer texts, so only the numbers from the sheet are
        // printed; the entry is kept so that the list agrees with the count in the heading.
        if (!q) {
            doc.blocks.push_back(headingBlock(
                QStringLiteral("<p><b>%1</b> <i>Η ερώτηση δεν υπάρχει πια στην τράπεζα.</i><br>"
                               "Η απάντησή σας: %2<br><b>Σωστή απάντηση: %3</b></p>")
                    .arg(esc(number), QString::number(marked), keyText(key))));
            continue;
        }
        PrintBlock block = questionBlock(number, *q, AnswerMarks::None);
        // The correct answer comes from the sheet's cell and not from q->key, so the page keeps to
        // what the exam was scored by even if the bank's key has changed. The answer texts are
        // those of the bank today.
        block.parts.push_back(PrintPart::text(
            QStringLiteral("<p>Η απάντησή σας: %1<br><b>Σωστή απάντηση: %2</b></p>")
                .arg(esc(answerText(q->answers, marked)), esc(answerText(q->answers, key)))));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

PrintDocument lastResultDocument(const BankContents& bank, const QDate& date)
{
    const QString path = resultFilePath();
    const QFileInfo file(path);
    // Tested before loading, so that having no exam result yet gives its own plain message; a file
    // that exists but cannot be read or parsed throws from loadResultSheet instead.
    if (!file.exists())
        throw AppError(QStringLiteral("Δεν υπάρχει αποτέλεσμα εξέτασης για εκτύπωση."));
    return resultDocument(loadResultSheet(path), file.lastModified(), bank, date);
}
