/*
 * Carries out one command of the bank tool: build a bank file from source text, check a bank
 * against the exam's needs, report on wording, or export a bank back to source. runRtbank picks
 * the command, rejects options that do not belong to it and hands the remaining arguments to the
 * matching handler. Each handler loads a BankRows, from a source or a bank file, passes it to the
 * rule, report or file functions and turns the outcome into Greek text and an exit status.
 * Handlers signal trouble either by returning a status or by throwing AppError, which runRtbank
 * turns into a message and RtbankFailed.
 */
#include "rtbank/RtbankCommand.h"

#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "rtbank/BankFile.h"
#include "rtbank/BankReport.h"
#include "rtbank/BankRules.h"
#include "rtbank/BankSource.h"

#include <QFileInfo>

namespace {

// Printed whole by the help command through QString::fromUtf16, which reads up to the terminating
// zero. The options named here have to agree with the list of known ones in runRtbank, which
// refuses any other.
const char16_t kUsage[] =
    u"Χρήση: rtbank ΕΝΤΟΛΗ ΟΡΙΣΜΑΤΑ\n"
    u"\n"
    u"Εργαλείο για όσους συντηρούν την τράπεζα ερωτήσεων (RT.FDB).\n"
    u"\n"
    u"Εντολές:\n"
    u"  build ΠΗΓΗ ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ] [--replace] [--quiet]\n"
    u"      Δημιουργεί την τράπεζα από την πηγή: ένα αρχείο .rtq ή έναν φάκελο του οποίου\n"
    u"      τα αρχεία .rtq διαβάζονται με αλφαβητική σειρά. Η τράπεζα γίνεται μόνο για\n"
    u"      ανάγνωση. Ένα υπάρχον αρχείο αντικαθίσταται μόνο με --replace. Με τον φάκελο\n"
    u"      εικόνων προειδοποιεί για εικόνες που λείπουν ή δεν διαβάζονται. --quiet: μόνο\n"
    u"      προειδοποιήσεις και σφάλματα, για κανόνες κατασκευής που ελέγχουν την τράπεζα\n"
    u"      μόνοι τους.\n"
    u"  check ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ]\n"
    u"      Ελέγχει την τράπεζα: αρκετές ερωτήσεις για κάθε τύπο εξέτασης και κάθε ενότητα\n"
    u"      του διαγωνίσματος (πίνακας απαιτούμενων / διαθέσιμων), απαντήσεις 1 και 2,\n"
    u"      σωστές απαντήσεις, κεφάλαια, μοναδικά αναγνωριστικά, ονόματα και αρχεία εικόνων,\n"
    u"      επεξηγήσεις ερωτήσεων που υπάρχουν.\n"
    u"      Ο φάκελος εικόνων είναι εξ ορισμού ο φάκελος της τράπεζας.\n"
    u"  report ΤΡΑΠΕΖΑ.FDB|ΠΗΓΗ [--json] [--strict]\n"
    u"      Αναφορά ποιότητας διατύπωσης, για όλη την τράπεζα και ανά κεφάλαιο: θέση της\n"
    u"      σωστής απάντησης, πόσο συχνά η σωστή είναι η μακρύτερη (όριο 30 % ανά κεφάλαιο),\n"
    u"      απαντήσεις «κανένα / όλα τα παραπάνω», μία απάντηση σε άλλη μορφή από τις\n"
    u"      άλλες τρεις, ίδιες ερωτήσεις, ίδιο ζητούμενο από ίδια δεδομένα, κείμενο που\n"
    u"      περιέχει τη σωστή απάντηση άλλης ερώτησης, αριθμοί με μονάδα εκτός λογικών\n"
    u"      ορίων και ασυνεπής γραφή αριθμών· μετρά και τις ερωτήσεις χωρίς επεξήγηση.\n"
    u"      Δέχεται και πηγή .rtq. Τα ευρήματα είναι προειδοποιήσεις (οι ερωτήσεις χωρίς\n"
    u"      επεξήγηση όχι). --json: η αναφορά σε JSON. --strict: κατάσταση εξόδου 1 όταν\n"
    u"      υπάρχει έστω και μία προειδοποίηση.\n"
    u"  export ΤΡΑΠΕΖΑ.FDB ΦΑΚΕΛΟΣ\n"
    u"      Γράφει την τράπεζα σε μορφή πηγής, ένα αρχείο ανά κεφάλαιο, σε κενό ή νέο φάκελο.\n"
    u"  --help\n"
    u"      Εμφανίζει αυτό το κείμενο.\n"
    u"\n"
    u"Η μορφή της πηγής περιγράφεται στο docs/bank-format.md.\n"
    u"Κατάσταση εξόδου: 0 επιτυχία, 1 σφάλματα, 2 λάθος χρήση.\n";

// Returns the status as well as writing the message, so a caller can end with "return
// usageError(...)".
int usageError(QTextStream& err, const QString& message)
{
    err << QStringLiteral("rtbank: ") << message << QStringLiteral("\n")
        << QStringLiteral("Δείτε «rtbank --help».\n");
    return RtbankUsage;
}

// Greek number agreement: "1 σφάλμα", "0 σφάλματα", "2 σφάλματα".
QString counted(qsizetype n, const char16_t* one, const char16_t* many)
{
    // Only exactly 1 takes the singular; zero goes with the plural. The number fills %1 first,
    // then the noun fills %2.
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf16(n == 1 ? one : many));
}

QString questionsAndAnswers(const BankRows& rows)
{
    QString counts = counted(rows.questions.size(), u"ερώτηση", u"ερωτήσεις") +
                     QStringLiteral(", ") +
                     counted(rows.answers.size(), u"απάντηση", u"απαντήσεις");
    // A bank without explanations gets just the two counts, with no "0 explanations" at the end.
    if (!rows.explanations.isEmpty())
        counts +=
            QStringLiteral(", ") + counted(rows.explanations.size(), u"επεξήγηση", u"επεξηγήσεις");
    return counts;
}

// Names the row an issue is about by trying the question index, then the explanation index, then
// the answer index. A negative index means "not this kind of row"; the answer index is not tested,
// so an issue that has neither of the first two must carry a valid answerRow.
QString questionLabel(const BankRows& rows, const BankIssue& issue)
{
    if (issue.questionRow >= 0)
        return QStringLiteral("Ερώτηση %1").arg(rows.questions[issue.questionRow].erotisiAA);
    if (issue.explanationRow >= 0) {
        return QStringLiteral("Επεξήγηση της ερώτησης %1")
            .arg(rows.explanations[issue.explanationRow].erotisiAA);
    }
    const AnswerRow& a = rows.answers[issue.answerRow];
    return QStringLiteral("Απάντηση %1 της ερώτησης %2").arg(a.apantisiAA).arg(a.erotisiAA);
}

// "η απάντηση 1 της ερώτησης 5 έχει τον χαρακτήρα U+2212 «−», που δεν υπάρχει στο windows-1253"
QString outsideNotice(const OutsideWindows1253& outside)
{
    // The code point is written in hexadecimal with at least four digits, so 0xB2 gives U+00B2.
    // arg() produces lower-case digits, hence toUpper on that piece alone. fromUcs4 also handles
    // characters above U+FFFF, which need two UTF-16 units.
    return QStringLiteral("%1 έχει τον χαρακτήρα U+%2 «%3», που δεν υπάρχει στο windows-1253")
        .arg(outside.where)
        .arg(QStringLiteral("%1").arg(uint(outside.character), 4, 16, QLatin1Char('0')).toUpper())
        .arg(QString::fromUcs4(&outside.character, 1));
}

// Collects everything wrong with the source before deciding, so that one run shows all parse
// errors and rule errors together; the bank file is written only when that list is empty.
int build(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Taking the options out of a copy lets them stand anywhere among the arguments and be
    // repeated; what is left is purely positional.
    QStringList positional = args;
    const bool replace = positional.removeAll(QStringLiteral("--replace")) > 0;
    const bool quiet = positional.removeAll(QStringLiteral("--quiet")) > 0;
    if (positional.size() != 2 && positional.size() != 3)
        return usageError(
            err, QStringLiteral("η build θέλει ΠΗΓΗ, ΤΡΑΠΕΖΑ.FDB και προαιρετικά ΦΑΚΕΛΟ_ΕΙΚΟΝΩΝ"));
    // value(2) gives an empty string when there is no third argument, and an empty folder name
    // means the picture checks are skipped.
    const QString imagesDir = positional.value(2);
    if (!imagesDir.isEmpty() && !QFileInfo(imagesDir).isDir())
        throw AppError(QStringLiteral("Ο φάκελος εικόνων \"%1\" δεν υπάρχει").arg(imagesDir));

    const ParsedSource parsed = readSource(positional[0]);
    // A copy of the parse errors, to which the rule errors are added below. The rules run on
    // whatever rows were parsed, even when parsing had errors.
    QList<SourceMessage> errors = parsed.errors;
    QList<SourceMessage> warnings;
    const BankRows& rows = parsed.rows;
    QList<BankIssue> issues = rowIssues(rows);
    if (!imagesDir.isEmpty()) {
        // A missing picture does not stop the build: the files may come later.
        for (BankIssue issue : pictureIssues(rows, imagesDir)) {
            // The loop variable is a copy so that its kind can be lowered here; check keeps the
            // kind that pictureIssues gave.
            issue.kind = BankIssue::Warning;
            issues << issue;
        }
    }
    for (const BankIssue& issue : std::as_const(issues)) {
        // A source numbers the answers of each question itself and holds an
        // explanation inside its question, so an answer or explanation issue
        // can only follow from a duplicated question id, reported there.
        if (issue.questionRow < 0)
            continue;
        QString text = QStringLiteral("ερώτηση %1: %2")
                           .arg(rows.questions[issue.questionRow].erotisiAA)
                           .arg(issue.message);
        // The issue is placed at its own question and the text points back to the other one. If id
        // 12 stands at a.rtq:5 and again at b.rtq:9, with the second row as questionRow, the
        // message is located at b.rtq:9 and ends by naming a.rtq:5. Both lookups rely on
        // questionLocations being parallel to rows.questions.
        if (issue.otherQuestionRow >= 0) {
            const SourceLocation& first = parsed.questionLocations[issue.otherQuestionRow];
            text += QStringLiteral(" (πρώτη φορά στο %1:%2)").arg(first.file).arg(first.line);
        }
        (issue.kind == BankIssue::Error ? errors : warnings)
            << SourceMessage{parsed.questionLocations[issue.questionRow], text};
    }
    // Warnings are written before the errors are looked at, so they appear whether or not the
    // build goes on, and also with --quiet.
    for (const QString& w : sortedMessages(warnings, parsed.files))
        err << QStringLiteral("προειδοποίηση: ") << w << u'\n';
    if (!errors.isEmpty()) {
        for (const QString& e : sortedMessages(errors, parsed.files))
            err << QStringLiteral("σφάλμα: ") << e << u'\n';
        err << QStringLiteral("Η τράπεζα δεν δημιουργήθηκε: %1.\n")
                   .arg(counted(errors.size(), u"σφάλμα", u"σφάλματα"));
        return RtbankFailed;
    }
    // Reached only with no errors. A failure thrown from here goes to the handler in runRtbank, so
    // none of the success text below is printed.
    const BuildResult built = buildBankFile(rows, positional[1], replace);
    // Only the text meant for out is dropped; warnings have already gone to err.
    if (quiet)
        return RtbankOk;
    // Both values go into one arg() call, which replaces them in a single pass, so a path that
    // happens to contain "%2" stays as it is.
    out << QStringLiteral("Δημιουργήθηκε η τράπεζα \"%1\": %2.\n")
               .arg(positional[1], questionsAndAnswers(rows));
    // Set when some character outside windows-1253 decided the character set of the text columns;
    // the notice tells which one, so that the maintainer can find it.
    if (built.texts) {
        out << QStringLiteral("Οι στήλες κειμένου είναι UTF8 (8191 και 800 χαρακτήρες) αντί για "
                              "WIN1253 (8192 και 800), γιατί %1.\n")
                   .arg(outsideNotice(*built.texts));
    }
    // Tested apart from the text columns, because either group can need UTF8 without the other.
    if (built.explanations) {
        out << QStringLiteral("Η στήλη των επεξηγήσεων είναι UTF8 (8191 χαρακτήρες) αντί για "
                              "WIN1253 (8192), γιατί %1· οι στήλες των ερωτήσεων και των "
                              "απαντήσεων δεν επηρεάζονται.\n")
                   .arg(outsideNotice(*built.explanations));
    }
    out << QStringLiteral("Επόμενο βήμα: rtbank check \"%1\" ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ, για τις ερωτήσεις "
                          "κάθε ενότητας του διαγωνίσματος και τις εικόνες.\n")
               .arg(positional[1]);
    return RtbankOk;
}

// Expects one or two arguments; runRtbank has counted them before the call, so args[0] exists.
int check(const QStringList& args, QTextStream& out)
{
    const QString bank = args[0];
    const bool imagesGiven = args.size() > 1;
    // Without a folder argument the pictures are looked for beside the bank. absolutePath also
    // works for a bare file name, giving the current directory for "RT.FDB".
    const QString imagesDir = imagesGiven ? args[1] : QFileInfo(bank).absolutePath();
    if (!QFileInfo(imagesDir).isDir())
        throw AppError(QStringLiteral("Ο φάκελος εικόνων \"%1\" δεν υπάρχει").arg(imagesDir));
    const BankRows rows = readBankFile(bank);

    out << QStringLiteral("Τράπεζα \"%1\": %2.\n").arg(bank, questionsAndAnswers(rows));
    // A negative width pads on the right and a positive one on the left, so the text columns align
    // left and the two counts align right. The rows in the loop below must use the same widths to
    // stay under these headings.
    out << QStringLiteral("\n%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("Τύπος"), -10)
               .arg(QStringLiteral("Θέσεις"), -8)
               .arg(QStringLiteral("Κεφάλαιο"), -9)
               .arg(QStringLiteral("Αναγνωριστικά"), -14)
               .arg(QStringLiteral("Απαιτούνται"), 11)
               .arg(QStringLiteral("Διαθέσιμες"), 11);
    QStringList errors;
    for (const BlockCoverage& c : blockCoverage(rows)) {
        const bool shortOf = c.available < c.needed;
        const QString positions = QStringLiteral("%1-%2").arg(c.firstPosition).arg(c.lastPosition);
        // rangeTo is one past the last id, so a range from 1 to 101 is shown as "1-100".
        const QString range = QStringLiteral("%1-%2").arg(c.rangeFrom).arg(c.rangeTo - 1);
        // The sources name an exam type by its set.
        const QLatin1String type(ExamTypes[c.examType].setColumn);
        // The shortage follows %6 directly, without a space in the pattern, so a row with enough
        // questions ends at its count. With 5 needed and 3 available the row ends in a shortage of
        // 2.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                   .arg(type, -10)
                   .arg(positions, -8)
                   .arg(c.kefalaio, -9)
                   .arg(range, -14)
                   .arg(c.needed, 11)
                   .arg(c.available, 11)
                   .arg(shortOf ? QStringLiteral("  ΛΕΙΠΟΥΝ %1").arg(c.needed - c.available)
                                : QString());
        if (shortOf) {
            // The order of the arg() calls matters, since each fills the lowest markers still
            // left: type (in both places of %1) and positions, then the chapter, the needed count
            // with its verb, the id range with its verb, and last the available count.
            errors << QStringLiteral("Ο τύπος %1, θέσεις %2 (κεφάλαιο %3): %4 του συνόλου %1 "
                                     "με αναγνωριστικά %5, %6 %7")
                          .arg(type, positions)
                          .arg(c.kefalaio)
                          .arg(c.needed == 1
                                   ? QStringLiteral("χρειάζεται 1 ερώτηση")
                                   : QStringLiteral("χρειάζονται %1 ερωτήσεις").arg(c.needed))
                          .arg(range, c.available == 1 ? QStringLiteral("υπάρχει")
                                                       : QStringLiteral("υπάρχουν"))
                          .arg(c.available);
        }
    }

    QStringList warnings;
    // Kept in a list of its own because the hint about the picture folder further down depends on
    // whether there were any picture issues.
    const QList<BankIssue> pictures = pictureIssues(rows, imagesDir);
    for (const BankIssue& issue : rowIssues(rows) + pictures) {
        (issue.kind == BankIssue::Error ? errors : warnings)
            << questionLabel(rows, issue) + QStringLiteral(": ") + issue.message;
    }
    if (!errors.isEmpty()) {
        out << QStringLiteral("\nΣφάλματα:\n");
        for (const QString& e : std::as_const(errors))
            out << QStringLiteral("  ") << e << u'\n';
    }
    // Shown for picture issues of either kind, but only when the folder was the default one; a
    // folder the user named needs no such hint.
    if (!pictures.isEmpty() && !imagesGiven) {
        out << QStringLiteral("  Οι εικόνες αναζητήθηκαν στον φάκελο της τράπεζας \"%1\"· αν "
                              "είναι αλλού, δώστε τον φάκελο εικόνων: rtbank check ΤΡΑΠΕΖΑ.FDB "
                              "ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ\n")
                   .arg(imagesDir);
    }
    if (!warnings.isEmpty()) {
        out << QStringLiteral("\nΠροειδοποιήσεις:\n");
        for (const QString& w : std::as_const(warnings))
            out << QStringLiteral("  ") << w << u'\n';
    }
    out << QStringLiteral("\nΑποτέλεσμα: %1, %2.\n")
               .arg(counted(errors.size(), u"σφάλμα", u"σφάλματα"),
                    counted(warnings.size(), u"προειδοποίηση", u"προειδοποιήσεις"));
    out << QStringLiteral("Η ποιότητα διατύπωσης των ερωτήσεων: rtbank report \"%1\".\n").arg(bank);
    // Warnings do not change the status; a shortage of questions does, because it was added to the
    // errors.
    return errors.isEmpty() ? RtbankOk : RtbankFailed;
}

int report(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList positional = args;
    const bool json = positional.removeAll(QStringLiteral("--json")) > 0;
    const bool strict = positional.removeAll(QStringLiteral("--strict")) > 0;
    if (positional.size() != 1)
        return usageError(err, QStringLiteral("η report θέλει ΤΡΑΠΕΖΑ.FDB ή ΠΗΓΗ"));
    const QString path = positional[0];
    BankRows rows;
    // A folder, or a name ending in .rtq in any letter case, is read as a source; every other path
    // is opened as a bank file.
    if (QFileInfo(path).isDir() || path.endsWith(QStringLiteral(".rtq"), Qt::CaseInsensitive)) {
        const ParsedSource parsed = readSource(path);
        // Rows from a source with parse errors are not reported on, since the figures would cover
        // only part of it. The messages go to err, so out stays empty even with --json.
        if (!parsed.errors.isEmpty()) {
            for (const QString& e : sortedMessages(parsed.errors, parsed.files))
                err << QStringLiteral("σφάλμα: ") << e << u'\n';
            err << QStringLiteral("Η πηγή έχει %1· η αναφορά γίνεται όταν διορθωθούν.\n")
                       .arg(counted(parsed.errors.size(), u"σφάλμα", u"σφάλματα"));
            return RtbankFailed;
        }
        rows = parsed.rows;
    } else {
        rows = readBankFile(path);
    }
    const BankReport result = bankReport(rows);
    if (json) {
        // The JSON is written with no heading or summary around it, so that another program can
        // read out as it is.
        out << QString::fromUtf8(reportJson(result));
    } else {
        out << QStringLiteral("\"%1\": %2.\n\n").arg(path, questionsAndAnswers(rows))
            << reportText(result)
            << QStringLiteral("\nΑποτέλεσμα: %1 διατύπωσης.\n")
                   .arg(counted(result.findings.size(), u"προειδοποίηση", u"προειδοποιήσεις"));
    }
    // The condition covers both parts: three findings give RtbankFailed with --strict and RtbankOk
    // without it.
    return strict && !result.findings.isEmpty() ? RtbankFailed : RtbankOk;
}

int exportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The bank is read in full before exportBank is called, so an unreadable bank leaves the
    // target folder untouched.
    const ExportResult result = exportBank(readBankFile(args[0]), args[1]);
    for (const QString& w : result.warnings)
        err << QStringLiteral("προειδοποίηση: ") << w << u'\n';
    // The verb agrees with the number of questions, as the noun does through counted. The folder
    // name goes in with the last arg() call, so a percent sign in it is not taken for a marker.
    out << QStringLiteral("%1 %2 σε %3 στον φάκελο \"%4\".\n")
               .arg(result.questions == 1 ? QStringLiteral("Γράφτηκε")
                                          : QStringLiteral("Γράφτηκαν"))
               .arg(counted(result.questions, u"ερώτηση", u"ερωτήσεις"),
                    counted(result.files.size(), u"αρχείο", u"αρχεία"), args[1]);
    return RtbankOk;
}

} // namespace

int runRtbank(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty())
        return usageError(err, QStringLiteral("δεν δόθηκε εντολή"));
    const QString command = arguments.first();
    const QStringList args = arguments.mid(1);
    // Help is answered before the options are examined, so whatever follows it is ignored.
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("help")) {
        out << QString::fromUtf16(kUsage);
        return RtbankOk;
    }
    // Options are checked per command: "build --json" is a usage error although report accepts
    // --json. Only words starting with two dashes count as options; one with a single dash passes
    // on as a positional argument. For an unknown command that also has an option, the option is
    // what gets reported.
    for (const QString& arg : args) {
        const bool known =
            (command == QStringLiteral("build") &&
             (arg == QStringLiteral("--replace") || arg == QStringLiteral("--quiet"))) ||
            (command == QStringLiteral("report") &&
             (arg == QStringLiteral("--json") || arg == QStringLiteral("--strict")));
        if (arg.startsWith(QStringLiteral("--")) && !known)
            return usageError(err, QStringLiteral("άγνωστη επιλογή «%1»").arg(arg));
    }
    // Any AppError from a command ends here as one line on err and status 1, which keeps failures
    // of the work distinct from status 2 for wrong usage. Exceptions of other types are not
    // caught.
    try {
        if (command == QStringLiteral("build"))
            return build(args, out, err);
        if (command == QStringLiteral("check")) {
            if (args.size() < 1 || args.size() > 2)
                return usageError(err,
                                  QStringLiteral("η check θέλει ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ]"));
            return check(args, out);
        }
        if (command == QStringLiteral("report"))
            return report(args, out, err);
        if (command == QStringLiteral("export")) {
            if (args.size() != 2)
                return usageError(err, QStringLiteral("η export θέλει ΤΡΑΠΕΖΑ.FDB και ΦΑΚΕΛΟ"));
            return exportCommand(args, out, err);
        }
    } catch (const AppError& e) {
        err << QStringLiteral("σφάλμα: ") << e.message() << u'\n';
        return RtbankFailed;
    }
    // Every recognised command has returned by now, so only an unknown name gets this far.
    return usageError(err, QStringLiteral("άγνωστη εντολή «%1»").arg(command));
}
