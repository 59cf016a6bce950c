#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/DataPaths.h"
#include "questionbank/rtdm.h"
#include "shell/ShellTest.h"
#include "study/ProgressRecording.h"
#include "study/Study.h"
#include "testutil/FileBytes.h"
#include "testutil/FixtureDb.h"
#include "testutil/GeneratedStore.h"
#include "widgets/Chart.h"
#include "windows/unPractice.h"
#include "windows/unReadiness.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The bank of a generated store (ids 1 to 839, the same texts, answers and
// keys, so that every stored version is current), each question in the
// chapter of its id; the sets without chapter A hold no chapter 1 question.
const std::vector<Question> kBank = [] {
    std::vector<Question> bank = generatedBank(839);
    for (Question& q : bank)
        q.chapter = kefalaioOfId(q.id);
    return bank;
}();

QString bankSql()
{
    QString sql = FixtureDb::schemaSql();
    int answerAa = 0;
    for (const Question& q : kBank) {
        const int withA = q.chapter == 1 ? 0 : 1;
        sql += FixtureDb::questionRow(q.id, q.chapter, q.id, q.text, q.picture, 1, 1, withA, withA);
        for (int k = 1; k <= 4; ++k)
            sql += FixtureDb::answerRow(++answerAa, q.id, k, q.answers[size_t(k - 1)],
                                        k == q.key ? -1 : 0);
    }
    return sql;
}

// A day after the generated store's last exam (1,000 exams seven hours apart from 5 January).
const QDateTime kNow(QDate(2026, 10, 26), QTime(12, 0), QTimeZone::utc());

QString cell(const QTableWidget* t, int row, int column)
{
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

QList<int> slotIds(const ExamSession& session)
{
    QList<int> ids;
    for (int i = 1; i <= session.ErotiseisCount; ++i)
        ids << session.Erotiseis[i].ErotisiAA;
    return ids;
}

} // namespace

// The readiness window offscreen on a real bank and real stores.
class TestReadinessWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    QString m_previousDir;
    std::unique_ptr<Tdm> m_bank;
    std::unique_ptr<BankCatalogue> m_catalogue;
    int m_storeSerial = 0;

    QString newStorePath()
    {
        return m_work.filePath(QStringLiteral("store%1.db").arg(++m_storeSerial));
    }

    std::unique_ptr<TfrmReadiness> opened(ProgressStore& store)
    {
        auto window = std::make_unique<TfrmReadiness>(ReadinessSources{store, *m_catalogue});
        window->setClock([] { return kNow; }, QTimeZone::utc());
        window->load();
        return window;
    }

    // Every control the candidate reaches has a name for a screen reader.
    static void everyControlNamed(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Qt's own parts (headers, scroll bars) have no name of ours.
            if (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<TChart*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_previousDir = QDir::currentPath();
        const QString error = makeBankFolder(m_work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_bank = std::make_unique<Tdm>();
        dm = m_bank.get();
        dm->connectBank();
        m_catalogue = std::make_unique<BankCatalogue>(*m_bank);
    }

    void cleanupTestCase()
    {
        delete frmPractice;
        frmPractice = nullptr;
        m_catalogue.reset();
        dm = nullptr;
        m_bank.reset();
        QDir::setCurrent(m_previousDir);
    }

    // Before any answer: the one sentence, no figures, and the whole set new.
    void noStore()
    {
        ProgressStore store(newStorePath());
        const auto window = opened(store);
        QCOMPARE(window->notice->text(), TfrmReadiness::emptySentence());
        QVERIFY(!window->typesTable->isVisibleTo(window.get()));
        QCOMPARE(window->gainTable->rowCount(), 0);
        QVERIFY(!window->btnPractiseGains->isEnabled());
        QVERIFY(!window->btnPractiseDue->isEnabled());
        // Type 1 holds all 839: a round takes 100, the window says 739 remain.
        QCOMPARE(window->chosenType(), 1);
        QVERIFY2(window->lblNew->text().contains("839 από τις 839") &&
                     window->lblNew->text().contains("μένουν 739"),
                 qPrintable(window->lblNew->text()));
        QCOMPARE(window->newIds().size(), kPracticeRoundCapacity);
        // The sets without chapter A: only questions of chapters 2 to 4.
        window->cmbType->setCurrentIndex(2);
        for (int id : window->newIds())
            QVERIFY2(kefalaioOfId(id) != 1, qPrintable(QString::number(id)));
        QVERIFY(window->lblNew->text().contains("από τις 274"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(window->historyShown(), 30000);
        QCOMPARE(window->historyTable->rowCount(), 0);
        QVERIFY(window->historyChart->isEmpty());
        everyControlNamed(window.get());
    }

    // One exam of 100: below the calibration limit no figure, but how many
    // more answers each type needs.
    void oneExam()
    {
        const QString path = newStorePath();
        QCOMPARE(generateStore(path, kBank, 1, 100), QString());
        ProgressStore store(path);
        const auto window = opened(store);
        QVERIFY(!window->notice->isVisibleTo(window.get()));
        QVERIFY(window->typesTable->isVisibleTo(window.get()));
        for (int row = 0; row < kExamTypeCount; ++row) {
            const QString text = cell(window->typesTable, row, 1);
            QVERIFY2(text.startsWith("Χρειάζονται ακόμη") && !text.contains("%"), qPrintable(text));
        }
        // Types 1 and 2 hold every question of the exam.
        QVERIFY(cell(window->typesTable, 0, 1).contains(" 400 "));
        QCOMPARE(cell(window->typesTable, 0, 4), QString("100"));
        QCOMPARE(window->gainTable->rowCount(), 0);
        QVERIFY(window->lblGains->text().contains("500"));
        // Answered once, right or wrong: the new questions are one exam fewer.
        QVERIFY(window->lblNew->text().contains("739 από τις 839"));
    }

    // A thousand exams: every type's figure, what raises it, the 90 days.
    void thousandExams()
    {
        const QString path = newStorePath();
        QCOMPARE(generateStore(path, kBank, 1000, 100), QString());
        ProgressStore store(path);
        const auto window = opened(store);
        QVERIFY(!window->notice->isVisibleTo(window.get()));
        for (int row = 0; row < kExamTypeCount; ++row) {
            const QString text = cell(window->typesTable, row, 1);
            QVERIFY2(text.endsWith(" %"), qPrintable(text));
            QVERIFY(cell(window->typesTable, row, 4).toInt() >= readiness::kMinimumAnswers);
        }
        const QTableWidget* gains = window->gainTable;
        QCOMPARE(gains->rowCount(), TfrmReadiness::kGainQuestions);
        QCOMPARE(window->gainIds().size(), TfrmReadiness::kGainQuestions);
        QCOMPARE(QSet<int>(window->gainIds().begin(), window->gainIds().end()).size(),
                 TfrmReadiness::kGainQuestions);
        QVERIFY(window->btnPractiseGains->isEnabled());
        QCOMPARE(window->chapterTable->rowCount(), 4); // type 1 draws from four chapters
        for (int row = 0; row < gains->rowCount(); ++row) {
            QCOMPARE(cell(gains, row, 0), QString::number(window->gainIds()[row]));
            QVERIFY(cell(gains, row, 3).startsWith("+"));
        }
        // Another type: its own set's questions.
        window->cmbType->setCurrentIndex(3);
        QCOMPARE(window->chapterTable->rowCount(), 2);
        for (int id : window->gainIds())
            QVERIFY(kefalaioOfId(id) == 2 || kefalaioOfId(id) == 3);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(window->historyShown(), 60000);
        const QTableWidget* history = window->historyTable;
        QVERIFY(history->rowCount() > 0 && history->rowCount() <= TfrmReadiness::kHistoryDays);
        // Newest first: the last exam's day.
        QCOMPARE(cell(history, 0, 0),
                 QLocale(QLocale::Greek)
                     .toString(generatedExam(kBank, 999, 100).ended.date(), QLocale::ShortFormat));
        QCOMPARE(window->historyChart->series().size(), size_t(kExamTypeCount));
        for (const TChart::Series& s : window->historyChart->series())
            for (const QPointF& p : s.points)
                QVERIFY(p.y() >= 0 && p.y() <= 100);
        everyControlNamed(window.get());
    }

    // A store the window cannot read, and one of a newer version: a Greek
    // sentence, the file as it was.
    void badStores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("random bytes") << "random";
        QTest::addRow("newer version") << "newer";
    }

    void badStores()
    {
        QFETCH(QString, kind);
        const QString path = newStorePath();
        if (kind == "random") {
            QVERIFY(writeBytes(path, QByteArray(8192, '\x5a')));
        } else {
            QCOMPARE(generateStore(path, kBank, 2, 100), QString());
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 99"));
                db.close();
            }
            QSqlDatabase::removeDatabase("newer");
        }
        const QByteArray before = readBytes(path);
        ProgressStore store(path);
        const auto window = opened(store);
        const QString notice = window->notice->text();
        QVERIFY(window->notice->isVisibleTo(window.get()));
        if (kind == "random") {
            // One sentence of the store's, which names the file, and what follows from it.
            QVERIFY2(notice.startsWith("Το αρχείο προόδου " + path) &&
                         notice.contains("δεν μπορεί να διαβαστεί") &&
                         notice.endsWith("Γι' αυτό δεν δίνεται καμία εκτίμηση.") &&
                         notice.count("Το αρχείο προόδου") == 1,
                     qPrintable(notice));
            QVERIFY(!window->typesTable->isVisibleTo(window.get()));
            QVERIFY(!window->sections->isVisibleTo(window.get()));
        } else {
            QVERIFY2(notice.contains("διαβάζεται μόνο"), qPrintable(notice));
            QVERIFY(cell(window->typesTable, 0, 1).startsWith("Χρειάζονται ακόμη 300"));
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(window->historyShown(), 30000);
        QCOMPARE(readBytes(path), before);
    }

    // A bank that cannot be read: a Greek sentence, no figures, no rounds.
    void unreadableBank()
    {
        Tdm closed; // never connected
        BankCatalogue catalogue(closed);
        const QString path = newStorePath();
        QCOMPARE(generateStore(path, kBank, 1, 100), QString());
        ProgressStore store(path);
        TfrmReadiness window({store, catalogue});
        window.setClock([] { return kNow; }, QTimeZone::utc());
        window.load();
        QVERIFY2(window.notice->text().startsWith("Η τράπεζα ερωτήσεων δεν μπορεί να διαβαστεί"),
                 qPrintable(window.notice->text()));
        QVERIFY(!window.typesTable->isVisibleTo(&window));
        QVERIFY(!window.sections->isVisibleTo(&window));
        QVERIFY(window.gainIds().isEmpty() && window.dueIds().isEmpty() &&
                window.newIds().isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.historyShown(), 30000);
    }

    // Each button starts a practice round on exactly its questions; when the
    // round ends the window reads its figures again.
    void practiceRoundsFromTheWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("never answered") << "btnPractiseNew";
        QTest::addRow("what raises it most") << "btnPractiseGains";
    }

    void practiceRoundsFromTheWindow()
    {
        QFETCH(QString, button);
        // The program's store, which the practice window records in.
        const QString path = dataPath(kProgressStoreTail);
        if (!QFile::exists(path))
            QCOMPARE(generateStore(path, kBank, 6, 100), QString()); // 600 answers, many new
        ProgressStore programStore(path);
        Study study(programStore, *m_catalogue);
        const auto practice = std::make_unique<TfrmPractice>(study);
        TfrmPractice* const frmPractice = practice.get();
        frmPractice->setClock([] { return kNow; }, QTimeZone::utc());
        const auto window = opened(programStore);
        auto* start = window->findChild<QPushButton*>(button);
        QVERIFY(start && start->isEnabled());
        const QList<int> listed = button == "btnPractiseNew" ? window->newIds() : window->gainIds();
        QVERIFY(!listed.isEmpty());
        const int answersBefore = cell(window->typesTable, 0, 4).toInt();
        const QString newBefore = window->lblNew->text();
        QList<int> held;
        int answered = 0;
        window->setPractise([&](const QList<int>& ids) {
            frmPractice->startOn(ids);
            QTimer::singleShot(0, frmPractice, [&] {
                held = slotIds(frmPractice->Session);
                // The first question answered (right), then the round left.
                const TErotisi& slot = frmPractice->Session.current();
                frmPractice->answerClick(slot.Sosto);
                frmPractice->btnConfirmClick();
                answered = frmPractice->verdictShown() ? 1 : 0;
                static_cast<QDialog*>(frmPractice)->reject(); // the round's end, as Escape
                static_cast<QDialog*>(frmPractice)->reject(); // the window closes
            });
            frmPractice->exec();
        });
        start->click();
        QCOMPARE(held, listed);
        QCOMPARE(answered, 1);
        // Read again: one more answer to type 1's set.
        QCOMPARE(cell(window->typesTable, 0, 4).toInt(), answersBefore + 1);
        if (button == "btnPractiseNew")
            QVERIFY2(window->lblNew->text() != newBefore, qPrintable(window->lblNew->text()));
    }
};

SHELL_TEST_MAIN(TestReadinessWindow)
#include "tst_readinesswindow.moc"
