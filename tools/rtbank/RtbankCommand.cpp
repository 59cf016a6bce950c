#include "rtbank/RtbankCommand.h"

#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "rtbank/BankFile.h"
#include "rtbank/BankRules.h"
#include "rtbank/BankSource.h"

#include <QFileInfo>

namespace {

const char16_t kUsage[] =
    u"Χρήση: rtbank ΕΝΤΟΛΗ ΟΡΙΣΜΑΤΑ\n"
    u"\n"
    u"Εργαλείο για όσους συντηρούν την τράπεζα ερωτήσεων (RT.FDB).\n"
    u"\n"
    u"Εντολές:\n"
    u"  build ΠΗΓΗ ΤΡΑΠΕΖΑ.FDB [--replace]\n"
    u"      Δημιουργεί την τράπεζα από την πηγή: ένα αρχείο .rtq ή έναν φάκελο του οποίου\n"
    u"      τα αρχεία .rtq διαβάζονται με αλφαβητική σειρά. Η τράπεζα γίνεται μόνο για\n"
    u"      ανάγνωση. Ένα υπάρχον αρχείο αντικαθίσταται μόνο με --replace.\n"
    u"  check ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ]\n"
    u"      Ελέγχει την τράπεζα: αρκετές ερωτήσεις για κάθε τύπο εξέτασης και κάθε ενότητα\n"
    u"      του διαγωνίσματος (πίνακας απαιτούμενων / διαθέσιμων), απαντήσεις 1 και 2,\n"
    u"      σωστές απαντήσεις, κεφάλαια, μοναδικά αναγνωριστικά, ονόματα και αρχεία εικόνων.\n"
    u"      Ο φάκελος εικόνων είναι εξ ορισμού ο φάκελος της τράπεζας.\n"
    u"  export ΤΡΑΠΕΖΑ.FDB ΦΑΚΕΛΟΣ\n"
    u"      Γράφει την τράπεζα σε μορφή πηγής, ένα αρχείο ανά κεφάλαιο, σε κενό ή νέο φάκελο.\n"
    u"  --help\n"
    u"      Εμφανίζει αυτό το κείμενο.\n"
    u"\n"
    u"Η μορφή της πηγής περιγράφεται στο docs/bank-format.md.\n"
    u"Κατάσταση εξόδου: 0 επιτυχία, 1 σφάλματα, 2 λάθος χρήση.\n";

int usageError(QTextStream& err, const QString& message)
{
    err << QStringLiteral("rtbank: ") << message << QStringLiteral("\n")
        << QStringLiteral("Δείτε «rtbank --help».\n");
    return RtbankUsage;
}

QString questionLabel(const BankRows& rows, const BankIssue& issue)
{
    if (issue.questionRow >= 0)
        return QStringLiteral("Ερώτηση %1").arg(rows.questions[issue.questionRow].erotisiAA);
    const AnswerRow& a = rows.answers[issue.answerRow];
    return QStringLiteral("Απάντηση %1 της ερώτησης %2").arg(a.apantisiAA).arg(a.erotisiAA);
}

int build(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList positional = args;
    const bool replace = positional.removeAll(QStringLiteral("--replace")) > 0;
    if (positional.size() != 2)
        return usageError(err, QStringLiteral("η build θέλει ΠΗΓΗ και ΤΡΑΠΕΖΑ.FDB"));

    const ParsedSource parsed = readSource(positional[0]);
    QStringList errors = parsed.errors;
    QStringList warnings;
    const BankRows& rows = parsed.rows;
    for (const BankIssue& issue : rowIssues(rows)) {
        // A source numbers the answers of each question itself, so an answer
        // issue can only follow from a duplicated question id, reported there.
        if (issue.questionRow < 0)
            continue;
        const SourceLocation& at = parsed.questionLocations[issue.questionRow];
        QString line = QStringLiteral("%1:%2: ερώτηση %3: %4")
                           .arg(at.file)
                           .arg(at.line)
                           .arg(rows.questions[issue.questionRow].erotisiAA)
                           .arg(issue.message);
        if (issue.otherQuestionRow >= 0) {
            const SourceLocation& first = parsed.questionLocations[issue.otherQuestionRow];
            line += QStringLiteral(" (πρώτη φορά στο %1:%2)").arg(first.file).arg(first.line);
        }
        (issue.kind == BankIssue::Error ? errors : warnings) << line;
    }
    for (const QString& w : std::as_const(warnings))
        err << QStringLiteral("προειδοποίηση: ") << w << u'\n';
    if (!errors.isEmpty()) {
        for (const QString& e : std::as_const(errors))
            err << QStringLiteral("σφάλμα: ") << e << u'\n';
        err << QStringLiteral("Η τράπεζα δεν δημιουργήθηκε: %1 σφάλματα.\n").arg(errors.size());
        return RtbankFailed;
    }
    buildBankFile(rows, positional[1], replace);
    out << QStringLiteral("Δημιουργήθηκε η τράπεζα \"%1\": %2 ερωτήσεις, %3 απαντήσεις.\n")
               .arg(positional[1])
               .arg(rows.questions.size())
               .arg(rows.answers.size());
    return RtbankOk;
}

int check(const QStringList& args, QTextStream& out)
{
    const QString bank = args[0];
    const QString imagesDir = args.size() > 1 ? args[1] : QFileInfo(bank).absolutePath();
    if (!QFileInfo(imagesDir).isDir())
        throw AppError(QStringLiteral("Ο φάκελος εικόνων \"%1\" δεν υπάρχει").arg(imagesDir));
    const BankRows rows = readBankFile(bank);

    out << QStringLiteral("Τράπεζα \"%1\": %2 ερωτήσεις, %3 απαντήσεις.\n")
               .arg(bank)
               .arg(rows.questions.size())
               .arg(rows.answers.size());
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
        const QString range = QStringLiteral("%1-%2").arg(c.rangeFrom).arg(c.rangeTo - 1);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                   .arg(QLatin1String(ExamTypes[c.examType].name), -10)
                   .arg(positions, -8)
                   .arg(c.kefalaio, -9)
                   .arg(range, -14)
                   .arg(c.needed, 11)
                   .arg(c.available, 11)
                   .arg(shortOf ? QStringLiteral("  ΛΕΙΠΟΥΝ %1").arg(c.needed - c.available)
                                : QString());
        if (shortOf) {
            errors << QStringLiteral("Ο τύπος %1, θέσεις %2 (κεφάλαιο %3): χρειάζονται %4 "
                                     "ερωτήσεις του συνόλου %5 με αναγνωριστικά %6, υπάρχουν %7")
                          .arg(QLatin1String(ExamTypes[c.examType].name), positions)
                          .arg(c.kefalaio)
                          .arg(c.needed)
                          .arg(QLatin1String(ExamTypes[c.examType].setColumn), range)
                          .arg(c.available);
        }
    }

    QStringList warnings;
    for (const BankIssue& issue : rowIssues(rows) + pictureIssues(rows, imagesDir)) {
        (issue.kind == BankIssue::Error ? errors : warnings)
            << questionLabel(rows, issue) + QStringLiteral(": ") + issue.message;
    }
    if (!errors.isEmpty()) {
        out << QStringLiteral("\nΣφάλματα:\n");
        for (const QString& e : std::as_const(errors))
            out << QStringLiteral("  ") << e << u'\n';
    }
    if (!warnings.isEmpty()) {
        out << QStringLiteral("\nΠροειδοποιήσεις:\n");
        for (const QString& w : std::as_const(warnings))
            out << QStringLiteral("  ") << w << u'\n';
    }
    out << QStringLiteral("\nΑποτέλεσμα: %1 σφάλματα, %2 προειδοποιήσεις.\n")
               .arg(errors.size())
               .arg(warnings.size());
    return errors.isEmpty() ? RtbankOk : RtbankFailed;
}

int exportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const ExportResult result = exportBank(readBankFile(args[0]), args[1]);
    for (const QString& w : result.warnings)
        err << QStringLiteral("προειδοποίηση: ") << w << u'\n';
    out << QStringLiteral("Γράφτηκαν %1 ερωτήσεις σε %2 αρχεία στον φάκελο \"%3\".\n")
               .arg(result.questions)
               .arg(result.files.size())
               .arg(args[1]);
    return RtbankOk;
}

} // namespace

int runRtbank(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty())
        return usageError(err, QStringLiteral("δεν δόθηκε εντολή"));
    const QString command = arguments.first();
    const QStringList args = arguments.mid(1);
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("help")) {
        out << QString::fromUtf16(kUsage);
        return RtbankOk;
    }
    for (const QString& arg : args) {
        if (arg.startsWith(QStringLiteral("--")) &&
            !(command == QStringLiteral("build") && arg == QStringLiteral("--replace")))
            return usageError(err, QStringLiteral("άγνωστη επιλογή «%1»").arg(arg));
    }
    try {
        if (command == QStringLiteral("build"))
            return build(args, out, err);
        if (command == QStringLiteral("check")) {
            if (args.size() < 1 || args.size() > 2)
                return usageError(err,
                                  QStringLiteral("η check θέλει ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ]"));
            return check(args, out);
        }
        if (command == QStringLiteral("export")) {
            if (args.size() != 2)
                return usageError(err, QStringLiteral("η export θέλει ΤΡΑΠΕΖΑ.FDB και ΦΑΚΕΛΟ"));
            return exportCommand(args, out, err);
        }
    } catch (const AppError& e) {
        err << QStringLiteral("σφάλμα: ") << e.message() << u'\n';
        return RtbankFailed;
    }
    return usageError(err, QStringLiteral("άγνωστη εντολή «%1»").arg(command));
}
