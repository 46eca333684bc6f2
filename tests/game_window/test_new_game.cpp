/*
 * Runs a real Tavola through TavolaTest while a ModalAnswerer answers the boxes raised by a
 * background click and by the fourth menu entry. Snapshot lets each test prove that an end-time
 * prompt or a refused new game moved nothing but the end time. Agreeing to a new game must destroy
 * and rebuild the controls and character, and a long run of new games must leave widgets, windows,
 * timers and live objects where a warm-up left them.
 */
#include "modal_answerer.hpp"
#include "tavola_fixture.hpp"
#include "../support/live_objects.hpp"

#include <QAbstractEventDispatcher>
#include <QMenuBar>

#include <iostream>

namespace {

// What the end-time prompt must leave untouched.
struct Snapshot {
    QStringList scores;
    QString message;
    QString answer;
    QString words;
    QColor background;
    QString title;
    int right;
    int wrong;
    QWidget* focus;
    // The defaulted == compares every field, the focus pointer included, so a moved focus alone
    // makes two snapshots differ.
    bool operator==(const Snapshot&) const = default;
};

// Sums the timers registered on qApp and its children and on each top-level widget and its
// children, since widget trees hang from top-level windows rather than from qApp.
int timerCount() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    int count = static_cast<int>(dispatcher->registeredTimers(qApp).size());
    for (QObject* object : qApp->findChildren<QObject*>()) {
        count += static_cast<int>(dispatcher->registeredTimers(object).size());
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        count += static_cast<int>(dispatcher->registeredTimers(top).size());
        for (QObject* object : top->findChildren<QObject*>()) {
            count += static_cast<int>(dispatcher->registeredTimers(object).size());
        }
    }
    return count;
}

} // namespace

class NewGameTest : public TavolaTest {
protected:
    Snapshot snapshot() const {
        return {scores(),     ui().lblMessage->text(), ui().Text3->text(),   ui().Text2->text(),
                background(), tavola->windowTitle(),   tavola->game().rightCount(), tavola->game().wrongCount(),
                focused()};
    }
    // Clicks the central widget at 760, 300, away from any control, which opens the end-time
    // prompt; the modal box runs its own event loop, so the click returns only after the queued
    // answers have closed it.
    void clickBackground() {
        QTest::mouseClick(tavola->centralWidget(), Qt::LeftButton, {}, QPoint(760, 300));
    }
    void chooseNewGame() {
        const QList<QAction*> entries = tavola->menuBar()->actions();
        // The menu bar must have exactly four entries, and the fourth is the new-game entry.
        ASSERT_EQ(entries.size(), 4);
        entries[3]->trigger();
    }
    // Leaves one right and one wrong answer counted, so a reset or an unwanted change shows.
    void playAFewAnswers() {
        answer(QStringLiteral("7"));
        nextExercise();
        answer(QStringLiteral("x"));
    }
};

TEST_F(NewGameTest, EndTimePromptKeepsWhatWasTyped) {
    start({7});
    playAFewAnswers();
    ModalAnswerer boxes;
    struct Step {
        ModalAnswerer::Answer answer;
        QString offered;     // the default the prompt shows
        bool rejected;       // the error box follows
        QString storedAfter; // what the next prompt will offer
    };
    // Each offered default is the previous step's storedAfter: a cancel clears the stored time, an
    // accepted time gains seconds, and any other entry, rejected or empty, is stored as typed.
    const std::vector<Step> steps{
        {ModalAnswerer::type("14.22"), "", false, "14.22.00"},
        {ModalAnswerer::cancel(), "14.22.00", false, ""},
        {ModalAnswerer::type("   "), "", true, "   "},
        {ModalAnswerer::type("domani"), "   ", true, "domani"},
        {ModalAnswerer::type(""), "domani", false, ""},
        {ModalAnswerer::type("14/12/2026 14.22"), "", false, "14/12/2026 14.22.00"},
        {ModalAnswerer::type("25.00"), "14/12/2026 14.22.00", true, "25.00"},
    };
    const Snapshot before = snapshot();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.offered.toStdString());
        // seenBefore marks where this step's boxes start in the record, so the prompt and any
        // error box are found by position.
        const std::size_t seenBefore = boxes.seen().size();
        boxes.then(step.answer);
        // The error box opens inside the same click, so its OK must be queued before clicking,
        // after the prompt's answer.
        if (step.rejected) {
            boxes.then(ModalAnswerer::press(QStringLiteral("OK")));
        }
        clickBackground();
        // An empty queue proves every box of the step was answered before the click returned.
        ASSERT_EQ(boxes.pending(), 0u);
        ASSERT_EQ(boxes.seen().size(), seenBefore + (step.rejected ? 2 : 1));
        const SeenBox& prompt = boxes.seen()[seenBefore];
        EXPECT_TRUE(prompt.inputBox);
        EXPECT_EQ(prompt.prompt, QStringLiteral("Immettere l'orario di fine  gioco"));
        EXPECT_EQ(prompt.title, QStringLiteral("Il gioco termina alle ore"));
        EXPECT_EQ(prompt.defaultText, step.offered);
        if (step.rejected) {
            const SeenBox& error = boxes.seen()[seenBefore + 1];
            EXPECT_EQ(error.text, QStringLiteral("L'orario immesso non è valido."));
            EXPECT_EQ(error.title, QStringLiteral("Orario di esempio  14.22"));
            EXPECT_EQ(error.icon, QMessageBox::NoIcon);
            EXPECT_EQ(error.buttons, QStringList{QStringLiteral("OK")});
        }
        EXPECT_EQ(endTime(), step.storedAfter);
        EXPECT_EQ(snapshot(), before);
    }
    // A click on a label or a control is not a click on the background.
    QTest::mouseClick(ui().lblScore, Qt::LeftButton);
    QTest::mouseClick(ui().Label6, Qt::LeftButton);
    // Seven prompts plus three error boxes for the rejected steps make 10; the two label clicks
    // add none.
    EXPECT_EQ(boxes.seen().size(), 10u);
}

TEST_F(NewGameTest, NoAtTheConfirmationChangesNothing) {
    start({7});
    playAFewAnswers();
    ModalAnswerer boxes;
    // An end time is stored first so the test can show that refusing a new game keeps it.
    boxes.then(ModalAnswerer::type("14.22"));
    clickBackground();
    const Snapshot before = snapshot();
    const QString number = ui().Text1->text();

    // Return presses the box's default button, which the checks below show is No.
    boxes.then(ModalAnswerer::key(Qt::Key_Return));
    chooseNewGame();
    ASSERT_EQ(boxes.seen().size(), 2u);
    const SeenBox& box = boxes.seen()[1];
    EXPECT_EQ(box.text, QStringLiteral("INIZIAMO UNA NUOVA GARA  ?"));
    EXPECT_EQ(box.title, QStringLiteral("INIZIARE NUOVA GARA"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Sì"), QStringLiteral("No")}));
    EXPECT_EQ(box.defaultButton, QStringLiteral("No"));

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ui().Text1->text(), number);
    EXPECT_EQ(endTime(), QStringLiteral("14.22.00"));
    EXPECT_EQ(agentsMade, 1);
}

TEST_F(NewGameTest, YesRebuildsTheWindowAndStartsAgain) {
    start({7});
    playAFewAnswers();
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::type("14.22"));
    clickBackground();
    // Minimising sets the longer title, and maximising afterwards does not put the old one back;
    // only the rebuild restores the shorter title.
    tavola->showMinimized();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvinone"));
    tavola->showMaximized();
    tavola->activateWindow();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvinone"));

    // QPointer turns null when its object is deleted, so these show the old controls and character
    // were destroyed by the rebuild.
    QPointer<QWidget> oldText3 = ui().Text3;
    QPointer<agent::AgentControl> oldAgent = ui().Agent1;
    log.clear();
    boxes.then(ModalAnswerer::press(QStringLiteral("Sì")));
    chooseNewGame();
    // Three exercises: the first from start, the second from playAFewAnswers, and the one the
    // rebuilt window shows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return exercises == 3; }, 5000));
    // Runs pending deleteLater deletions, so scheduled objects are gone before the QPointer
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(oldAgent.isNull());
    EXPECT_TRUE(oldText3.isNull());
    EXPECT_EQ(agentsMade, 2);
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvino"));
    EXPECT_EQ(tavola->game().rightCount(), 0);
    EXPECT_EQ(tavola->game().wrongCount(), 0);
    EXPECT_EQ(endTime(), QString());
    EXPECT_EQ(scores(), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(ui().lblMessage->text(), QString());
    EXPECT_EQ(background(), QColor(20, 125, 25));
    EXPECT_EQ(focused(), ui().Text3);
    EXPECT_EQ(tavola->centralWidget()->findChildren<QLineEdit*>().size(), 3);
    // The log was cleared before the new game, so indexes count from its first request; the last
    // is the drawn 7 spoken as sette, since the queued draw repeats.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[2].text, QStringLiteral("Announce"));
    EXPECT_EQ(log[6].text, QStringLiteral("Greet"));
    EXPECT_EQ(log[7].text, QStringLiteral("sette"));
    // The rebuilt window plays like the first.
    answer(QStringLiteral("7"));
    nextExercise();
    EXPECT_EQ(scores(), (QStringList{"1", "0", "1"}));
}

TEST_F(NewGameTest, MinimisingSetsTheLongerTitleEachTime) {
    start({7});
    tavola->showMinimized();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvinone"));
    tavola->setWindowTitle(QStringLiteral("x"));
    // showNormal keeps whatever title was set, while each minimise writes the longer title again.
    tavola->showNormal();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("x"));
    tavola->showMinimized();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvinone"));
    tavola->showMaximized();
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvinone"));
}

TEST_F(NewGameTest, TwoHundredNewGamesLeaveNothingBehind) {
    // Twenty rounds run before the baseline is taken, so objects the first games make once are not
    // counted as growth.
    start({7});
    const auto newGame = [&] {
        const int before = exercises;
        // The fixture's own records are dropped each round, so only what the game keeps is counted.
        log.clear();
        ModalAnswerer boxes;
        boxes.then(ModalAnswerer::press(QStringLiteral("Sì")));
        chooseNewGame();
        ASSERT_TRUE(QTest::qWaitFor([&] { return exercises == before + 1; }, 5000));
        // Deleting deferred objects and handling pending events each round keeps one round's
        // leftovers out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 20; ++i) {
        newGame();
    }
    const auto widgets = QApplication::allWidgets().size();
    const auto windows = QApplication::topLevelWidgets().size();
    const int timers = timerCount();
    // Every control, menu, timer, character and renderer a game makes is a QObject: counting them
    // is exact where heap totals move by hundreds of KiB with worker threads and Qt's caches.
    const LiveObjects objects;
    // A positive value in this environment variable sets the measured rounds; unset, unparsable,
    // zero or negative gives 200.
    const int rounds = qEnvironmentVariableIntValue("ZELVINO_NEW_GAME_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ZELVINO_NEW_GAME_ROUNDS")
                           : 200;
    for (int i = 0; i < rounds; ++i) {
        newGame();
    }
    const auto widgetsAfter = QApplication::allWidgets().size();
    const auto windowsAfter = QApplication::topLevelWidgets().size();
    const int timersAfter = timerCount();
    std::cout << "after 20 / " << 20 + rounds << " new games: widgets " << widgets << " / " << widgetsAfter
              << ", top-level windows " << windows << " / " << windowsAfter << ", timers " << timers << " / "
              << timersAfter << ", objects made and not destroyed meanwhile " << objects.balance() << "\n";
    EXPECT_EQ(widgetsAfter, widgets);
    EXPECT_EQ(windowsAfter, windows);
    // A game's objects replace the previous game's. The character's animation and balloon may be
    // between two states at either count, so a few objects and timers in flight are allowed; one
    // object kept per new game shows as `rounds`.
    constexpr int inFlight = 6;
    EXPECT_LE(timersAfter, timers + 2);
    EXPECT_LE(objects.balance(), inFlight) << "objects are left behind by new games";
    // One character from start plus one for each of the 20 warm-up and rounds measured new games.
    EXPECT_EQ(agentsMade, 21 + rounds);
}
