/*
 * Drives the practice and search windows with simulated keys and clicks, and checks the result
 * three ways: on the widgets, in the round's Session, and with SQL on the progress store. A small
 * bank is generated as SQL and built in a temporary folder, which becomes the working folder
 * before the bank, store, model and windows are created on top of one another. The test functions
 * share these objects and run in the order declared, so answers and bookmarks left by one are
 * still there for the next. That is why they mostly compare with a count taken beforehand, or put
 * what they need into the store themselves.
 */
#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/rtdm.h"
#include "shell/ShellTest.h"
#include "shell/StoreMessages.h"
#include "study/PracticeChoice.h"
#include "study/Study.h"
#include "testutil/FixtureDb.h"
#include "widgets/AnswerColours.h"
#include "widgets/Controls.h"
#include "widgets/QuestionView.h"
#include "study/ProgressRecording.h"
#include "study/StudyData.h"
#include "windows/unPractice.h"
#include "windows/unProgress.h"
#include "windows/unSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// The fixture bank: chapter 1 ids 1-30, chapter 2 566-590, chapter 3
// 694-700, chapter 4 761-770; every set holds them all except the sets
// without chapter A, which hold no chapter 1 question. Question 570's
// picture file is missing, 571 has two answers, 566 has an explanation,
// 567 a picture that exists, 580 speaks of an antenna.
const QList<QPair<int, int>> kChapterIds = {{1, 30}, {566, 590}, {694, 700}, {761, 770}};

// The number of the right answer, from 1 to 4, derived from the id so that tests can work it out
// without reading the bank: 566 gives 1 + 2 = 3, 700 gives 1 + 0 = 1. Question 571 is set apart
// because the formula would give 4, and it has two answers.
int correctAnswer(int id)
{
    return id == 571 ? 2 : 1 + id % 4;
}

// Builds the whole bank as one SQL script: the schema, a row for each question followed by its
// answers, then the table of explanations. The two running numbers count on across chapters, so no
// question row and no answer row repeats one.
QString bankSql()
{
    QString sql = FixtureDb::schemaSql();
    int aa = 0;
    int answerAa = 0;
    for (int chapter = 1; chapter <= 4; ++chapter) {
        for (int id = kChapterIds[chapter - 1].first; id <= kChapterIds[chapter - 1].second; ++id) {
            // The capital and accented spelling matters: the search test types the same word in
            // small letters without accents and must still find this question alone.
            const QString text = id == 580 ? QString("Τι κέρδος έχει η ΚΕΡΑΊΑ Yagi;")
                                           : QString("Ερώτηση %1;").arg(id);
            // "pic" matches the pic.jpg that initTestCase saves, while no file is made for "lost".
            // The other questions carry "0", and must not show the missing picture notice.
            const QString picture = id == 570 ? "lost" : id == 567 ? "pic" : "0";
            // Chapter 1 gets 0 in the last two set flags, which is what empties it in the sets
            // without chapter A. The first two flags are 1 for every question.
            const int withA = chapter == 1 ? 0 : 1;
            sql += FixtureDb::questionRow(++aa, chapter, id, text, picture, 1, 1, withA, withA);
            // Answers are numbered from 1, and the right one is flagged -1, the others 0. For 571
            // the loop stops at 2, so the window has to cope with answers 3 and 4 being absent.
            for (int k = 1; k <= (id == 571 ? 2 : 4); ++k)
                sql += FixtureDb::answerRow(++answerAa, id, k,
                                            QString("απάντηση %1 της %2").arg(k).arg(id),
                                            k == correctAnswer(id) ? -1 : 0);
        }
    }
    sql += "CREATE TABLE EPEXIGISEISN (EROTISIAA INTEGER NOT NULL PRIMARY KEY,\n"
           "  EPEXIGISI VARCHAR(8191) CHARACTER SET UTF8);\n"
           "INSERT INTO EPEXIGISEISN VALUES (566, 'Γιατί έτσι ορίζει ο κανονισμός.');\n";
    return sql;
}

// Sends the key where a user's key would go: to the focused widget if it lies in this window,
// otherwise to the window itself. The check on the window is needed because the focus may be
// nowhere or in another window, and the key would then reach the wrong one.
void key(QWidget* window, Qt::Key k)
{
    QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                          ? QApplication::focusWidget()
                          : window;
    QTest::keyClick(target, k);
}

} // namespace

// The practice and search windows on a real bank and a real store, offscreen.
class TestPracticeWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the bank, the pictures and the store. The folder is deleted with this object, after
    // cleanupTestCase has closed what was opened in it.
    QTemporaryDir m_work;
    QString m_previousDir;
    std::unique_ptr<Tdm> m_bank;
    // The program's store (the working folder's) and the windows' shared model.
    std::unique_ptr<ProgressStore> m_store;
    std::unique_ptr<Study> m_studyModel;
    std::unique_ptr<TfrmPractice> m_practice;
    std::unique_ptr<TfrmSearch> m_search;

    // The first column of the first row, read over the store's own connection. A statement that
    // fails or finds no row gives an invalid QVariant, which toInt() turns into 0.
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(m_store->database());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    // Checks only the chapters given.
    void chooseChapters(const QSet<int>& chapters)
    {
        // Rows are matched by the chapter number kept in their user data, not by position.
        // Chapters not given are unchecked, so nothing carries over from an earlier choice.
        for (int row = 0; row < m_practice->lstChapters->count(); ++row) {
            QListWidgetItem* item = m_practice->lstChapters->item(row);
            item->setCheckState(
                chapters.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    }

    // Sets the whole chooser, since the window is shared and keeps its state between tests. As
    // used here, source 4 is a set without chapter A, filter 0 takes all questions and 3 the
    // bookmarked ones, and count index 0 asks for ten questions, 1 for twenty.
    void choose(int source, const QSet<int>& chapters, int filter, int countIndex)
    {
        m_practice->cmbSource->setCurrentIndex(source);
        chooseChapters(chapters);
        m_practice->cmbFilter->setCurrentIndex(filter);
        m_practice->cmbCount->setCurrentIndex(countIndex);
    }

    void openPractice()
    {
        // Showing a window that is already visible does nothing, so it is hidden first. Each call
        // is then a real opening, which must start at the chooser whatever page the last test
        // left.
        m_practice->hide();
        m_practice->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_practice.get()));
        QCOMPARE(m_practice->page(), TfrmPractice::ChooserPage);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_previousDir = QDir::currentPath();
        // makeBankFolder returns an error text, empty on success. It must run before the picture
        // is saved, since QImage::save does not create the Images folder.
        const QString error = makeBankFolder(m_work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(m_work.path() + "/Images/pic.jpg", "JPEG"));
        // Must come before the bank and the store are created, as neither is given a path here.
        // Later tests also read "Images" relative to this folder.
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_bank = std::make_unique<Tdm>();
        // The global pointer is set before anything goes through it: the catalogue handed to the
        // model below is reached by dm.
        dm = m_bank.get();
        dm->connectBank();
        m_store = std::make_unique<ProgressStore>();
        m_studyModel = std::make_unique<Study>(*m_store, dm->catalogue());
        m_practice = std::make_unique<TfrmPractice>(*m_studyModel);
        m_search = std::make_unique<TfrmSearch>(*m_studyModel);
    }

    // Takes things down in the reverse order of their making, so that no window outlives the model
    // it was built on, and no model the store and catalogue it refers to.
    void cleanupTestCase()
    {
        m_search.reset();
        m_practice.reset();
        m_studyModel.reset();
        m_store.reset();
        // Cleared before the bank is destroyed, so that the global never points at a dead object.
        dm = nullptr;
        m_bank.reset();
        // Leaves the temporary folder before it is deleted; some systems refuse to remove a
        // process's working folder.
        QDir::setCurrent(m_previousDir);
    }

    // The numbers behind the chapters follow the chosen source, and a start that would give no
    // question stays on the chooser with a message.
    void chooserCountsAndAChoiceOfNothing()
    {
        openPractice();
        QVERIFY(m_practice->lstChapters->item(0)->text().endsWith("(30)"));
        QVERIFY(m_practice->lstChapters->item(1)->text().endsWith("(25)"));
        // The sets without chapter A.
        m_practice->cmbSource->setCurrentIndex(4);
        QVERIFY(m_practice->lstChapters->item(0)->text().endsWith("(0)"));
        QVERIFY(m_practice->lstChapters->item(2)->text().endsWith("(7)"));
        // A chapter is checked here, but this source has no question of it, so the choice is valid
        // in form and still empty. The case below checks no chapter at all, and its message has to
        // speak of the chapter.
        choose(4, {1}, 0, 0);
        QTest::mouseClick(m_practice->btnStart, Qt::LeftButton);
        QCOMPARE(m_practice->page(), TfrmPractice::ChooserPage);
        QVERIFY(!m_practice->lblChoice->text().isEmpty());
        choose(0, {}, 0, 0);
        QTest::mouseClick(m_practice->btnStart, Qt::LeftButton);
        QCOMPARE(m_practice->page(), TfrmPractice::ChooserPage);
        QVERIFY(m_practice->lblChoice->text().contains("κεφάλαιο"));
        m_practice->hide();
    }

    // Ten questions of chapter 2 with the keys alone: each judged at once in
    // colour and in words, kept in the store, tallied at the end; the wrong
    // ones practised again.
    void tenQuestionsWithTheKeys()
    {
        const int before = scalar("SELECT count(*) FROM practice_answers").toInt();
        openPractice();
        choose(0, {2}, 0, 0);
        QTest::mouseClick(m_practice->btnStart, Qt::LeftButton);
        QCOMPARE(m_practice->page(), TfrmPractice::RoundPage);
        QCOMPARE(m_practice->Session.ErotiseisCount, 10);
        QuestionView* view = m_practice->View;
        int wrong = 0;
        for (int i = 0; i < 10; ++i) {
            const TErotisi& slot = m_practice->Session.current();
            QCOMPARE(slot.Kefalaio, 2);
            const int correct = slot.Sosto;
            // Even turns are answered wrong and odd ones right, which makes five of each. The
            // wrong mark is 1, or 2 when 1 is right, so it exists even for question 571 with its
            // two answers.
            const int marked = i % 2 ? correct : (correct == 1 ? 2 : 1);
            wrong += marked != correct;
            // The digit keys have consecutive codes, so Key_0 + 2 is Key_2.
            key(m_practice.get(), Qt::Key(Qt::Key_0 + marked));
            QCOMPARE(view->answerBox(marked)->color(), kMarkedAnswerColour);
            key(m_practice.get(), Qt::Key_Return);
            QVERIFY(m_practice->verdictShown());
            QCOMPARE(view->answerBox(correct)->color(), kCorrectAnswerColour);
            if (marked != correct) {
                QCOMPARE(view->answerBox(marked)->color(), kMarkedAnswerColour);
                QVERIFY(view->Verdict->text().startsWith("Λάθος"));
            } else {
                QCOMPARE(view->Verdict->text(), QString("Σωστό"));
            }
            QVERIFY(view->Verdict->isVisible());
            // Judged once: keys do not change a judged answer.
            key(m_practice.get(), Qt::Key_3);
            QCOMPARE(m_practice->Session.current().Epilogi, marked);
            // Both keys must lead on from a judged question. Right is pressed at turns 0, 3, 6 and
            // 9, so it is also the key that goes from the last question to the summary.
            key(m_practice.get(), i % 3 ? Qt::Key_Return : Qt::Key_Right);
        }
        QCOMPARE(m_practice->page(), TfrmPractice::SummaryPage);
        // The summary has one row because the round asked a single chapter; column 1 holds the
        // right answers and column 2 the wrong ones, here 5 and 5.
        QCOMPARE(m_practice->tblSummary->rowCount(), 1);
        QCOMPARE(m_practice->tblSummary->item(0, 1)->text(), QString::number(10 - wrong));
        QCOMPARE(m_practice->tblSummary->item(0, 2)->text(), QString::number(wrong));
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), before + 10);
        // Unlike the count above, this one is not relative to an earlier value. It holds because
        // no test before this one records an answer, so a round answered earlier with wrong
        // answers in chapter 2 would break it.
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers p JOIN questions q ON "
                        "q.id = p.question_id WHERE q.chapter = 2 AND p.marked <> p.correct")
                     .toInt(),
                 wrong);

        QVERIFY(m_practice->btnAgainWrong->isEnabled());
        QTest::mouseClick(m_practice->btnAgainWrong, Qt::LeftButton);
        QCOMPARE(m_practice->page(), TfrmPractice::RoundPage);
        QCOMPARE(m_practice->Session.ErotiseisCount, wrong);
        // Escape ends the round with nothing answered, then closes the window.
        key(m_practice.get(), Qt::Key_Escape);
        QCOMPARE(m_practice->page(), TfrmPractice::SummaryPage);
        QVERIFY(m_practice->isVisible());
        key(m_practice.get(), Qt::Key_Escape);
        QVERIFY(!m_practice->isVisible());
    }

    // The chooser with the keyboard alone: Tab, arrows, Space.
    void chooserWithTheKeys()
    {
        openPractice();
        // As a new window has it: every chapter, all questions, ten.
        choose(0, {1, 2, 3, 4}, 0, 0);
        // key() looks up the application's focused widget, so the window has to be active for
        // setFocus to count.
        m_practice->activateWindow();
        m_practice->cmbSource->setFocus();
        // The first Tab reaches the chapter list at its first row. The three Spaces there uncheck
        // rows 1, 3 and 4, leaving chapter 2; three more Tabs lead to the start button, which the
        // last Space presses.
        for (Qt::Key k :
             {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down,
              Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space})
            key(m_practice.get(), k);
        QCOMPARE(m_practice->page(), TfrmPractice::RoundPage);
        QCOMPARE(m_practice->Session.ErotiseisCount, 10);
        // The round's questions are numbered from 1, so the loop runs to 10 inclusive.
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(m_practice->Session.Erotiseis[k].Kefalaio, 2);
        key(m_practice.get(), Qt::Key_Escape);
        m_practice->hide();
    }

    void escapeKeepsTheAnswersGiven()
    {
        const int before = scalar("SELECT count(*) FROM practice_answers").toInt();
        openPractice();
        choose(0, {1, 2, 3, 4}, 0, 1);
        QTest::mouseClick(m_practice->btnStart, Qt::LeftButton);
        QCOMPARE(m_practice->Session.ErotiseisCount, 20);
        // Answer 1 exists for every question, and whether it is right does not matter here. Clicks
        // are used in place of keys, so the buttons are covered as well.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(m_practice->View->answerBox(1), Qt::LeftButton);
            QTest::mouseClick(m_practice->btnConfirm, Qt::LeftButton);
            QTest::mouseClick(m_practice->btnNext, Qt::LeftButton);
        }
        key(m_practice.get(), Qt::Key_Escape);
        QCOMPARE(m_practice->page(), TfrmPractice::SummaryPage);
        QVERIFY(m_practice->lblSummary->text().contains("3"));
        // Three of the twenty questions were answered: those three are stored and the seventeen
        // left over add no rows.
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), before + 3);
        m_practice->hide();
    }

    // Bookmarked questions: a missing picture, two answers, an explanation.
    void bookmarkedQuestionsAndBadConditions()
    {
        for (int id : {566, 570, 571})
            QVERIFY(m_store->setBookmark(id, true));
        openPractice();
        // The round holds exactly these three only while the store has no other bookmark, so a
        // test that bookmarks something must not be put before this one without clearing it.
        choose(0, {1, 2, 3, 4}, 3, 3);
        QTest::mouseClick(m_practice->btnStart, Qt::LeftButton);
        QCOMPARE(m_practice->Session.ErotiseisCount, 3);
        QuestionView* view = m_practice->View;
        for (int i = 0; i < 3; ++i) {
            // The order of the three questions is not assumed; each check asks which question is
            // on show.
            const TErotisi& slot = m_practice->Session.current();
            QVERIFY(m_practice->chkBookmark->isChecked());
            QCOMPARE(view->NoPicture->isVisible(), slot.ErotisiAA == 570);
            if (slot.ErotisiAA == 570)
                QVERIFY(view->NoPicture->text().contains("lost"));
            if (slot.ErotisiAA == 571) {
                QVERIFY(!view->answerBox(3)->isVisible());
                key(m_practice.get(), Qt::Key_3);
                QCOMPARE(m_practice->Session.current().Epilogi, 0);
                QVERIFY(!m_practice->btnConfirm->isEnabled());
                key(m_practice.get(), Qt::Key_Return); // nothing marked: nothing judged
                QVERIFY(!m_practice->verdictShown());
            }
            // Answer 2 exists in all three questions, 571 included. Key_Enter is the key of the
            // number pad, which must confirm just as Return does.
            key(m_practice.get(), Qt::Key_2);
            key(m_practice.get(), Qt::Key_Enter);
            QVERIFY(m_practice->verdictShown());
            QCOMPARE(view->Epexigisi->isVisible(), slot.ErotisiAA == 566);
            if (slot.ErotisiAA == 566)
                QVERIFY(view->Epexigisi->text().contains("κανονισμός"));
            if (slot.ErotisiAA == 570) {
                // The bookmark toggled off in the round is kept.
                QTest::mouseClick(m_practice->chkBookmark, Qt::LeftButton);
                // Read while the round is still running: the change has to reach the store at the
                // click, not at the end of the round.
                QCOMPARE(scalar("SELECT count(*) FROM bookmarks WHERE bank_id = 570").toInt(), 0);
            }
            key(m_practice.get(), Qt::Key_Return);
        }
        QCOMPARE(m_practice->page(), TfrmPractice::SummaryPage);
        m_practice->hide();
    }

    // Each row is a typed text, the id expected first and the number of hits. "571" occurs in that
    // question's own text and answers too, yet counts once. For a text with no hit the id is not
    // looked at.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addRow("accents and case") << "κεραια" << 580 << 1;
        QTest::addRow("an id") << "571" << 571 << 1;
        QTest::addRow("words of answers") << "απαντηση 3 της 700" << 700 << 1;
        QTest::addRow("nothing") << "ζζζ" << 0 << 0;
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(int, first);
        QFETCH(int, count);
        m_search->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_search.get()));
        // All rows use the same window, so the text of the row before has to go first.
        m_search->edtSearch->clear();
        // Typed one letter at a time, as the user does (keyClicks takes Latin-1 only).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, m_search->edtSearch, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        // Nothing is waited for between the last letter and this check, so the results must be up
        // to date as soon as the text changes.
        QCOMPARE(m_search->found().size(), count);
        QCOMPARE(m_search->lstResults->count(), count);
        if (count) {
            QCOMPARE(m_search->found().front(), first);
            QuestionView* view = m_search->View;
            QCOMPARE(view->ErotisiAA->text(), QString("Ερώτηση %1").arg(first));
            // The search shows the right answer in colour at once, without an answer being marked.
            QCOMPARE(view->answerBox(correctAnswer(first))->color(), kCorrectAnswerColour);
            QVERIFY(!m_search->lblAnswered->text().isEmpty());
        } else {
            QVERIFY(m_search->lblFound->text().contains("καμία"));
        }
        m_search->hide();
    }

    void searchShowsTheHistoryAndKeepsTheBookmark()
    {
        // 566 bookmarked and answered once right and once wrong here, so that
        // the test does not rest on the rounds before it; those may have
        // answered it too: the counts are the store's.
        QVERIFY(m_store->setBookmark(566, true));
        // Kept in a local because q566 points into it and is used until the answers are recorded.
        const std::vector<Question> questions = dm->catalogue().questions();
        const auto q566 = std::find_if(questions.begin(), questions.end(),
                                       [](const Question& q) { return q.id == 566; });
        QVERIFY(q566 != questions.end());
        for (const bool right : {true, false}) {
            TErotisi slot = slotOf(*q566);
            // The wrong mark is the next answer, going round from 4 to 1, so it stays within 1 to
            // 4: for 566 the right answer is 3 and the wrong mark 4.
            slot.Epilogi = right ? slot.Sosto : slot.Sosto % 4 + 1;
            QCOMPARE(m_store->recordPractice(
                         practiceRecord(slot, 4, QDateTime::currentDateTimeUtc())),
                     ProgressStore::Outcome::Stored);
        }
        m_search->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_search.get()));
        m_search->edtSearch->setText("566");
        // An answer's question_id is the store's own row number, so the bank's number has to be
        // reached through the questions table. Answers with marked = 0 are left out of both
        // counts.
        const QString answersOf566 =
            "FROM practice_answers p JOIN questions q ON q.id = p.question_id "
            "WHERE q.bank_id = 566 AND p.marked <> 0 AND ";
        const int right =
            scalar("SELECT count(*) " + answersOf566 + "p.marked = p.correct").toInt();
        const int wrong =
            scalar("SELECT count(*) " + answersOf566 + "p.marked <> p.correct").toInt();
        QVERIFY(right >= 1 && wrong >= 1);
        // The label uses the singular for one and the plural otherwise, so the expected text has
        // to be built from the counts.
        const auto times = [](int n) {
            return n == 1 ? QString("1 φορά") : QString("%1 φορές").arg(n);
        };
        QCOMPARE(m_search->lblAnswered->text(),
                 QString("Απαντήθηκε σωστά %1 και λάθος %2.").arg(times(right), times(wrong)));
        QVERIFY(m_search->View->Epexigisi->isVisible());
        QVERIFY(m_search->chkBookmark->isChecked());
        // Off and on again, each click checked in the store straight away, which leaves 566
        // bookmarked as it was before.
        QTest::mouseClick(m_search->chkBookmark, Qt::LeftButton);
        QCOMPARE(scalar("SELECT count(*) FROM bookmarks WHERE bank_id = 566").toInt(), 0);
        QTest::mouseClick(m_search->chkBookmark, Qt::LeftButton);
        QCOMPARE(scalar("SELECT count(*) FROM bookmarks WHERE bank_id = 566").toInt(), 1);
        key(m_search.get(), Qt::Key_Escape);
        QVERIFY(!m_search->isVisible());
    }

    // An answer given only in an exam broken off with Escape counts neither
    // right nor wrong, and the search says where it was given.
    void searchNamesAnAnswerOfAnExamBrokenOff()
    {
        BankCatalogue catalogue(*m_bank);
        // Gives a pointer into the local catalogue, which therefore has to live as long as q is
        // used.
        const Question* q = catalogue.find(769);
        QVERIFY(q);
        ExamRecord exam;
        // Started 30 seconds ago and ended 20 seconds later, so the end lies ten seconds in the
        // past and agrees with the 20 seconds on the clock.
        exam.started = QDateTime::currentDateTimeUtc().addSecs(-30);
        exam.ended = exam.started.addSecs(20);
        exam.examType = 1;
        exam.clockSeconds = 20;
        exam.endedBy = ExamEnd::Escape;
        TErotisi slot = slotOf(*q);
        // A wrong mark on purpose: the right answer of 769 is 2, so 1 + 2 % 4 marks 3. If broken
        // off exams were counted, it would show up as a wrong answer.
        slot.Epilogi = 1 + slot.Sosto % 4;
        exam.questions.push_back(recordedQuestion(slot));
        exam.questions.front().position = 1;
        exam.questions.front().confirmed = true;
        exam.questions.front().secondsShown = 20;
        exam.questions.front().timesShown = 1;
        QCOMPARE(m_store->record(exam), ProgressStore::Outcome::Stored);
        // Practice rounds before may have drawn 769: then their counts are shown.
        const int practised = scalar("SELECT count(*) FROM practice_answers p JOIN questions q"
                                     " ON q.id = p.question_id WHERE q.bank_id = 769")
                                  .toInt();

        m_search->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_search.get()));
        m_search->edtSearch->setText("769");
        if (practised == 0)
            QCOMPARE(m_search->lblAnswered->text(),
                     QString("Απαντήθηκε μόνο σε Τεστ που διακόπηκαν (Esc)."));
        else
            QVERIFY(m_search->lblAnswered->text().startsWith("Απαντήθηκε σωστά"));
        key(m_search.get(), Qt::Key_Escape);
    }

    // The three study windows take the bank from the one catalogue: the first
    // opening reads it, no later opening of any of them reads it again.
    void theStudyWindowsReadTheBankOnce()
    {
        BankCatalogue& catalogue = dm->catalogue();
        // Earlier tests have already filled the catalogue; without emptying it the first pass
        // would have nothing to read. The reads are then counted from the value taken next.
        catalogue.clear();
        const int before = catalogue.bankReads();
        // One pass through the three windows. The progress window is made anew each time, while
        // the other two are the shared ones hidden and shown again.
        const auto openAll = [&] {
            TfrmProgress progress;
            progress.load(*m_studyModel);
            progress.show();
            QVERIFY(QTest::qWaitForWindowExposed(&progress));
            QCOMPARE(progress.seenTable->model()->rowCount(), 4); // the bank's chapters
            progress.close();
            openPractice();
            choose(4, {2}, 0, 0); // an exam type's set, read once
            QVERIFY(m_practice->lstChapters->item(1)->text().endsWith("(25)"));
            m_practice->hide();
            m_search->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_search.get()));
            m_search->edtSearch->setText("566");
            QVERIFY(m_search->View->Epexigisi->isVisible()); // the explanations, read once
            m_search->hide();
        };
        openAll();
        // The questions with their answers, the explanations, one exam type's set.
        QCOMPARE(catalogue.bankReads(), before + 3);
        openAll();
        QCOMPARE(catalogue.bankReads(), before + 3);
    }

    // Another copy holds the store: the bookmark stays as clicked, without a
    // message, and is kept beside the store when the run ends.
    void aBookmarkBehindABusyStoreIsKeptAtTheEnd()
    {
        // Unbookmarking an id the bank does not have makes sure the store's file is there for the
        // second connection to open, without leaving a bookmark behind.
        QVERIFY(m_store->setBookmark(999, false)); // the store exists
        const int said = m_store->notices().texts().size();
        m_search->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_search.get()));
        m_search->edtSearch->setText("566");
        // The test works from either state, since the bookmark of 566 depends on the tests before;
        // the expected value is simply the opposite.
        const bool was = m_search->chkBookmark->isChecked();
        QString name;
        {
            // The inner block ends the life of this connection object before removeDatabase is
            // called, as Qt requires that no copy of it is still in use then.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            name = other.connectionName();
            other.setDatabaseName(m_store->path());
            QVERIFY(other.open());
            // SQLite takes the write lock at this statement instead of at the first change, so the
            // store cannot write until the rollback while the test itself changes nothing.
            QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
            QTest::mouseClick(m_search->chkBookmark, Qt::LeftButton);
            QCOMPARE(m_search->chkBookmark->isChecked(), !was);
            QCOMPARE(m_store->pendingCount(), 1);
            // Called while the lock is still held. After the rollback the waiting bookmark could
            // simply be written to the store, and no file would be needed.
            endProgressRecording(*m_store, false);
            QVERIFY(QSqlQuery(other).exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(m_store->pendingCount(), 0);
        QCOMPARE(m_store->notices().texts().size(), said);
        const QStringList kept =
            QDir("Images").entryList({"Proodos-pending-*.json"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile file("Images/" + kept.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must name the question and the state after the click, so a bookmark that was on
        // is kept as off.
        QVERIFY2(bytes.contains("\"bank_id\": 566") &&
                     bytes.contains(was ? "\"on\": false" : "\"on\": true"),
                 bytes.constData());
        key(m_search.get(), Qt::Key_Escape);
    }
};

SHELL_TEST_MAIN(TestPracticeWindow)
#include "tst_practicewindow.moc"
