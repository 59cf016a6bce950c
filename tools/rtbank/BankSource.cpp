/*
 * Reads the text form of a question bank into rows and writes single questions back in that form.
 * readSource finds the files and passes each one to a fresh Parser; all of them append to the same
 * ParsedSource, so rows and messages run on across files. The parser gathers one question at a
 * time in a Block and moves it to the rows only when the block is closed and passes its checks.
 * Mistakes in the text are collected with file and line so that one run shows them all, while a
 * source that is missing, empty of .rtq files or unreadable throws AppError. What
 * questionSourceText writes must stay within what the parser accepts.
 */
#include "rtbank/BankSource.h"

#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "rtbank/BankRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

int characterCount(const QString& text)
{
    // Counts code points, not UTF-16 units: a character outside the basic plane has size() 2 but
    // counts as 1 against the column limits.
    return static_cast<int>(text.toUcs4().size());
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

// Keywords end at the first blank or tab.
qsizetype keywordEnd(const QString& line)
{
    // Returns -1 when the line is a keyword alone, such as a bare "-", which the caller reads as
    // an empty value.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u' ' || line[i] == u'\t')
            return i;
    }
    return -1;
}

// One question block while it is being read.
struct Block
{
    int line = 0;
    QuestionRow question;
    // The has... flags say that the line was seen, not that its value was good. A chapter line
    // with an unreadable number thus gives one message, without a second one about a missing
    // chapter.
    bool hasChapter = false;
    bool hasText = false;
    bool hasSets = false;
    bool hasPicture = false;
    bool hasExplanation = false;
    int explanationLine = 0;
    QString explanation;
    QList<AnswerRow> answers;
    QList<int> answerLines;
    // Points into this same block: the question text, the explanation or the last answer.
    // Appending to answers may move its elements, so the pointer has to be cleared before and
    // taken again after. It is null when no text is open.
    QString* openText = nullptr; // the text that continuation lines extend
};

// Works line by line with two pieces of state, the current line number and the open block. Both
// the file name and the line go into each message. The ParsedSource is held by reference and must
// outlive the parser.
class Parser
{
public:
    Parser(const QString& fileName, ParsedSource& into) : m_file(fileName), m_into(into) {}

    void parse(const QByteArray& data)
    {
        // Splitting before decoding confines a bad byte sequence to its own line. A final line
        // break leaves one empty piece at the end, which is not a line.
        QList<QByteArray> lines = data.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
            lines.first().remove(0, 3);
        // What blank lines mean depends on what follows. Before a continuation line they belong to
        // the open text; before a keyword line they end the question. They are therefore only
        // counted until the next line settles it.
        int pendingBlankLines = 0;
        for (int n = 0; n < lines.size(); ++n) {
            m_line = n + 1;
            QByteArray raw = lines[n];
            if (raw.endsWith('\r'))
                raw.chop(1);
            // A new decoder for each line, so that an error in one does not carry over into the
            // next.
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString line = decoder.decode(raw);
            if (decoder.hasError()) {
                error(QStringLiteral("η γραμμή δεν είναι έγκυρο κείμενο UTF-8"));
                continue;
            }
            // Comments are dropped before blank lines are looked at, so they neither end a
            // question nor interrupt a text. Only a "#" in the first column counts: "  # x" is a
            // continuation line with the text "# x".
            if (line.startsWith(u'#'))
                continue;
            // Must come before the test for two leading spaces, or a line of blanks alone would be
            // taken for a continuation.
            if (isBlank(line)) {
                ++pendingBlankLines;
                continue;
            }
            if (line.startsWith(QStringLiteral("  "))) {
                // Only the two marker spaces are removed; deeper indentation stays in the text.
                continuation(line.mid(2), pendingBlankLines);
                pendingBlankLines = 0;
                continue;
            }
            if (pendingBlankLines > 0)
                finishBlock();
            pendingBlankLines = 0;
            keywordLine(line);
        }
        // No line follows the last question to close it.
        finishBlock();
    }

private:
    void error(const QString& message, int line = 0)
    {
        m_into.errors << SourceMessage{{m_file, line ? line : m_line}, message};
    }

    std::optional<int> number(const QString& value)
    {
        // Blanks around the number are allowed; an empty value or trailing letters, as in "12a",
        // are not. The message is already recorded when nullopt comes back, so callers need not
        // add one.
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok) {
            error(QStringLiteral("το \"%1\" δεν είναι ακέραιος αριθμός").arg(value.trimmed()));
            return std::nullopt;
        }
        return n;
    }

    void continuation(const QString& content, int blankLinesBefore)
    {
        if (!m_block || !m_block->openText) {
            error(QStringLiteral("γραμμή συνέχειας (με δύο κενά στην αρχή) χωρίς προηγούμενη "
                                 "γραμμή text, απάντησης ή explain"));
            return;
        }
        // Puts back the blank lines that parse() held. "text A", one blank line and "  B" give
        // "A", a break for the blank line, then a break and "B": two line breaks in all.
        for (int i = 0; i < blankLinesBefore; ++i)
            *m_block->openText += u'\n';
        *m_block->openText += u'\n' + content;
    }

    bool once(bool& seen, const QString& keyword)
    {
        // The first line wins. A repeated one opens no text, so continuation lines below it are
        // reported too instead of being added to the earlier text.
        if (seen) {
            error(QStringLiteral("η γραμμή «%1» δίνεται δεύτερη φορά στην ίδια ερώτηση")
                      .arg(keyword));
            return false;
        }
        seen = true;
        return true;
    }

    void keywordLine(const QString& line)
    {
        // front() needs a non-empty line; parse() has already taken out blank ones. Lines with two
        // leading spaces went to continuation(), so what arrives here starts with a single space
        // or with a tab.
        if (line.front().isSpace()) {
            error(
                QStringLiteral("μη αναμενόμενη εσοχή: οι γραμμές συνέχειας αρχίζουν με δύο κενά"));
            return;
        }
        const qsizetype separator = keywordEnd(line);
        const QString keyword = separator < 0 ? line : line.left(separator);
        // Only one separator is dropped. Further blanks stay in texts and answers, while numbers,
        // set names and picture names are trimmed or split by their own handling.
        const QString value = separator < 0 ? QString() : line.mid(separator + 1);

        if (keyword == QStringLiteral("question")) {
            // A new question closes the one before it, so a blank line between them is optional.
            finishBlock();
            m_block.emplace();
            m_block->line = m_line;
            if (const auto id = number(value))
                m_block->question.erotisiAA = *id;
            else
                m_block->question.erotisiAA = -1;
            return;
        }
        if (!m_block) {
            error(QStringLiteral("η γραμμή δεν ανήκει σε ερώτηση: κάθε ερώτηση αρχίζει με "
                                 "«question ΑΡΙΘΜΟΣ»"));
            return;
        }
        Block& b = *m_block;
        // Any keyword line ends the text before it, even one that turns out to be wrong. Branches
        // that start a text set the pointer again.
        b.openText = nullptr;
        if (keyword == QStringLiteral("+") || keyword == QStringLiteral("-")) {
            // Together with the test in the explain branch this keeps the order fixed: answers
            // first, then the explanation.
            if (b.hasExplanation) {
                error(QStringLiteral("απάντηση μετά τη γραμμή «explain»: η επεξήγηση γράφεται "
                                     "μετά την τελευταία απάντηση"));
                return;
            }
            if (b.answers.size() == 4) {
                error(QStringLiteral("περισσότερες από 4 απαντήσεις"));
                return;
            }
            AnswerRow answer;
            // The number is the position in the block, 1 to 4. The question id and the running
            // number are filled in by finishBlock, once the block is accepted.
            answer.apantisiAA = b.answers.size() + 1;
            answer.apantisi = value;
            answer.sosto = keyword == QStringLiteral("+") ? kCorrectAnswerMark : 0;
            b.answers << answer;
            b.answerLines << m_line;
            // Taken after the append, when the answer is in its final place.
            b.openText = &b.answers.last().apantisi;
        } else if (keyword == QStringLiteral("text")) {
            if (once(b.hasText, keyword)) {
                b.question.erotisi = value;
                b.openText = &b.question.erotisi;
            }
        } else if (keyword == QStringLiteral("explain")) {
            if (b.answers.isEmpty()) {
                error(QStringLiteral("η γραμμή «explain» γράφεται μετά την τελευταία απάντηση"));
            } else if (once(b.hasExplanation, keyword)) {
                b.explanation = value;
                b.explanationLine = m_line;
                b.openText = &b.explanation;
            }
        } else if (keyword == QStringLiteral("chapter")) {
            if (once(b.hasChapter, keyword)) {
                if (const auto k = number(value))
                    b.question.kefalaio = *k;
            }
        } else if (keyword == QStringLiteral("sets")) {
            if (once(b.hasSets, keyword))
                sets(value, b.question);
        } else if (keyword == QStringLiteral("picture")) {
            if (once(b.hasPicture, keyword))
                picture(value.trimmed(), b.question);
        } else {
            error(QStringLiteral("άγνωστη λέξη-κλειδί «%1» (αναμένεται question, chapter, sets, "
                                 "picture, text, +, - ή explain)")
                      .arg(keyword));
        }
    }

    void sets(const QString& value, QuestionRow& question)
    {
        // Several names may stand on one line, in any letter case. An unknown name is reported and
        // the others still count; naming a set twice has no further effect.
        const QStringList names =
            value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            int found = -1;
            for (int t = 1; t <= kExamTypeCount; ++t) {
                if (name.compare(QLatin1String(ExamTypes[t].setColumn), Qt::CaseInsensitive) == 0)
                    found = t - 1;
            }
            if (found < 0) {
                error(QStringLiteral("άγνωστο σύνολο ερωτήσεων «%1» (αναμένεται ENTRY, KAT1, "
                                     "ENTRY_A ή KAT1_A)")
                          .arg(name));
            } else {
                question.sets[found] = 1;
            }
        }
    }

    void picture(const QString& name, QuestionRow& question)
    {
        if (name != QStringView(kNoPicture) && !isSafePictureName(name)) {
            error(unsafePictureNameMessage(name));
        } else if (characterCount(name) > kPictureColumnSize) {
            error(QStringLiteral("το όνομα εικόνας είναι μεγαλύτερο από %1 χαρακτήρες")
                      .arg(kPictureColumnSize));
        } else {
            // Reached only by an acceptable name. After an error the row keeps its default,
            // kNoPicture.
            question.eikona = name;
        }
    }

    void finishBlock()
    {
        // With no block open this does nothing, so callers need not check first.
        if (!m_block)
            return;
        Block& b = *m_block;
        const int at = b.line;
        // Every check runs even after one has failed, so that a question shows all its mistakes at
        // once. Messages about a missing line point to the question line, those about an answer or
        // explanation to where it begins.
        bool ok = b.question.erotisiAA >= 0;
        if (!b.hasChapter) {
            error(QStringLiteral("λείπει η γραμμή «chapter»"), at);
            ok = false;
        }
        if (!b.hasText) {
            error(QStringLiteral("λείπει η γραμμή «text» με το κείμενο της ερώτησης"), at);
            ok = false;
        } else if (characterCount(b.question.erotisi) > kTextColumnSize) {
            error(QStringLiteral("το κείμενο της ερώτησης είναι μεγαλύτερο από %1 χαρακτήρες")
                      .arg(kTextColumnSize),
                  at);
            ok = false;
        }
        if (b.answers.size() < 2) {
            error(QStringLiteral("η ερώτηση έχει %1· χρειάζονται 2 έως 4")
                      .arg(b.answers.size() == 1
                               ? QStringLiteral("1 απάντηση")
                               : QStringLiteral("%1 απαντήσεις").arg(b.answers.size())),
                  at);
            ok = false;
        }
        for (int a = 0; a < b.answers.size(); ++a) {
            if (characterCount(b.answers[a].apantisi) > kTextColumnSize) {
                error(QStringLiteral("η απάντηση είναι μεγαλύτερη από %1 χαρακτήρες")
                          .arg(kTextColumnSize),
                      b.answerLines[a]);
                ok = false;
            }
        }
        if (b.hasExplanation) {
            if (b.explanation.trimmed().isEmpty()) {
                error(QStringLiteral("η γραμμή «explain» δεν έχει κείμενο"), b.explanationLine);
                ok = false;
            } else if (characterCount(b.explanation) > kTextColumnSize) {
                error(QStringLiteral("η επεξήγηση είναι μεγαλύτερη από %1 χαρακτήρες")
                          .arg(kTextColumnSize),
                      b.explanationLine);
                ok = false;
            }
        }
        // A refused block leaves nothing behind: no question, answers, explanation or location.
        if (ok) {
            BankRows& rows = m_into.rows;
            if (b.hasExplanation)
                rows.explanations << ExplanationRow{b.question.erotisiAA, b.explanation};
            // Running numbers start at 1 and continue across files, because the rows are shared by
            // all of them.
            b.question.aa = rows.questions.size() + 1;
            rows.questions << b.question;
            // Appended together with the question, so that the same index finds a question and its
            // place in the source.
            m_into.questionLocations << SourceLocation{m_file, at};
            // Copied on purpose: the block's list is const here, and the copy receives the
            // numbers.
            for (AnswerRow answer : std::as_const(b.answers)) {
                answer.aa = rows.answers.size() + 1;
                answer.erotisiAA = b.question.erotisiAA;
                rows.answers << answer;
            }
        }
        m_block.reset();
    }

    QString m_file;
    ParsedSource& m_into;
    int m_line = 0;
    std::optional<Block> m_block;
};

} // namespace

QStringList sortedMessages(QList<SourceMessage> messages, const QStringList& files)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [&](const SourceMessage& a, const SourceMessage& b) {
                         return std::make_pair(files.indexOf(a.at.file), a.at.line) <
                                std::make_pair(files.indexOf(b.at.file), b.at.line);
                     });
    QStringList lines;
    for (const SourceMessage& m : std::as_const(messages))
        lines << QStringLiteral("%1:%2: %3").arg(m.at.file).arg(m.at.line).arg(m.text);
    return lines;
}

void parseSourceText(const QString& fileName, const QByteArray& data, ParsedSource& into)
{
    // A new parser for each text, so a question cannot run on from one file into the next.
    Parser(fileName, into).parse(data);
}

ParsedSource readSource(const QString& source)
{
    const QFileInfo info(source);
    QStringList files;
    if (info.isDir()) {
        // Only the folder itself is read, not its subfolders. Sorting by name fixes the order of
        // the files and with it the running numbers of the rows. A source given as a single file
        // may have any extension.
        const QDir dir(source);
        for (const QString& name :
             dir.entryList({QStringLiteral("*.rtq")}, QDir::Files | QDir::Readable, QDir::Name))
            files << dir.filePath(name);
        if (files.isEmpty())
            throw AppError(QStringLiteral("Ο φάκελος \"%1\" δεν έχει αρχεία .rtq").arg(source));
    } else if (info.isFile()) {
        files << source;
    } else {
        throw AppError(QStringLiteral("Η πηγή \"%1\" δεν υπάρχει").arg(source));
    }

    ParsedSource parsed;
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw AppError(
                QStringLiteral("Το αρχείο \"%1\" δεν ανοίγει: %2").arg(path, file.errorString()));
        }
        parsed.files << path;
        parseSourceText(path, file.readAll(), parsed);
    }
    return parsed;
}

namespace {

void appendLines(QString& out, const QString& head, const QString& text)
{
    // Writes what continuation() reads back. With head "text", a text of "A", an empty line and
    // "B" becomes "text A", an empty line and "  B". An empty first line leaves the head alone,
    // without a trailing blank.
    const QStringList lines = text.split(u'\n');
    out += lines.first().isEmpty() ? head : head + u' ' + lines.first();
    out += u'\n';
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // An empty line inside a text stays empty; the continuation line that
        // follows it keeps it in the text.
        if (!lines[i].isEmpty())
            out += QStringLiteral("  ") + lines[i];
        out += u'\n';
    }
}

// The text form holds "\n" line breaks; a line of blanks reads as an empty
// line, and empty lines at the end would end the question.
QString sourceText(const QString& text, const QString& what, QStringList& warnings)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    bool changed = false;
    // Starts at 1: the first line stands behind its keyword and cannot be mistaken for a blank
    // line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty() && isBlank(lines[i])) {
            lines[i].clear();
            changed = true;
        }
    }
    // Keeps at least one line, so that an empty text still yields an empty string for its keyword.
    while (lines.size() > 1 && lines.last().isEmpty()) {
        lines.removeLast();
        changed = true;
    }
    if (changed) {
        warnings << QStringLiteral("%1: οι κενές γραμμές του κειμένου γράφτηκαν χωρίς κενά "
                                   "διαστήματα και όσες ήταν στο τέλος παραλείφθηκαν")
                        .arg(what);
    }
    return lines.join(u'\n');
}

} // namespace

QString questionSourceText(const QuestionRow& question, const QList<const AnswerRow*>& answers,
                           const QString& explanation, QStringList& warnings)
{
    const QString what = QStringLiteral("Ερώτηση %1").arg(question.erotisiAA);
    QString out;
    out += QStringLiteral("question %1\n").arg(question.erotisiAA);
    out += QStringLiteral("chapter %1\n").arg(question.kefalaio);
    QStringList sets;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        // Names are written as the exam table spells them, which is what the parser compares with.
        if (question.sets[t - 1] == 1)
            sets << QLatin1String(ExamTypes[t].setColumn);
    }
    if (!sets.isEmpty())
        out += QStringLiteral("sets ") + sets.join(u' ') + u'\n';
    if (question.eikona != QStringView(kNoPicture))
        out += QStringLiteral("picture ") + question.eikona + u'\n';
    appendLines(out, QStringLiteral("text"), sourceText(question.erotisi, what, warnings));
    for (qsizetype k = 0; k < answers.size(); ++k) {
        const AnswerRow* answer = answers[k];
        if (!answer) {
            // The pointer's position is the answer's number. Without a line for the missing one,
            // the answers after it would move up by one when read back.
            warnings << QStringLiteral("%1: η απάντηση %2 λείπει και γράφτηκε κενή")
                            .arg(what)
                            .arg(k + 1);
            out += QStringLiteral("-\n");
            continue;
        }
        const QString mark =
            answer->sosto == kCorrectAnswerMark ? QStringLiteral("+") : QStringLiteral("-");
        appendLines(out, mark,
                    sourceText(answer->apantisi,
                               QStringLiteral("%1, απάντηση %2").arg(what).arg(k + 1), warnings));
    }
    // Left out when empty, because the parser refuses an explain line without text.
    if (!explanation.isEmpty()) {
        appendLines(out, QStringLiteral("explain"),
                    sourceText(explanation, what + QStringLiteral(", επεξήγηση"), warnings));
    }
    return out;
}
