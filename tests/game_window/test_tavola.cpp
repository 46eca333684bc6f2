/*
 * Drives the main game window through the TavolaTest fixture. The list given to start is the
 * sequence of numbers drawn, as the Text1 checks show. answer and nextExercise play a turn. The
 * checks read the widgets, the three score labels, the background colour and the log of requests
 * made to the character. Most tests use the request log. One test waits on the real character, and
 * one counts repainted pixels with an event filter.
 */
#include "modal_answerer.hpp"
#include "tavola_fixture.hpp"

#include "platform/currency.hpp"

#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>

#include <iostream>

using Kind = agent::Request::Kind;

namespace {

// The words spoken before the first number; the log checks compare against them verbatim.
const QString greeting = QStringLiteral("Allora attenzione, vi detto dei numeri e voi li scrivete quà sotto");

QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

} // namespace

// After start, the answer box has focus and the background is the colour for no answers. The log
// holds exactly the requests for the greeting followed by those for the first number.
TEST_F(TavolaTest, StartUpLeavesTheFirstExerciseReady) {
    start({221});
    EXPECT_EQ(tavola->windowTitle(), QStringLiteral("Zelvino"));
    EXPECT_EQ(ui().Text1->text(), QStringLiteral("221"));
    EXPECT_EQ(ui().Text2->text(), QStringLiteral("duecentoventuno"));
    EXPECT_EQ(ui().lblMessage->text(), QString());
    EXPECT_EQ(scores(), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(ui().cmdNext->isEnabled());
    EXPECT_EQ(ui().Text3->text(), QString());
    EXPECT_EQ(focused(), ui().Text3);
    EXPECT_EQ(background(), rgb(20, 125, 25));
    EXPECT_EQ(tavola->game().rightCount(), 0);
    EXPECT_EQ(tavola->game().wrongCount(), 0);
    EXPECT_EQ(endTime(), QString());
    EXPECT_FALSE(ui().Text1->isVisible());
    EXPECT_FALSE(ui().Command3->isVisible());
    EXPECT_FALSE(ui().Picture1->isVisible());
    EXPECT_TRUE(tavola->isMaximized());

    // The greeting, then the first number read out, in the order made.
    ASSERT_EQ(log.size(), 8u);
    // Two rounds of Show, MoveTo, Play, Speak. Entries with empty text are checked by kind only,
    // and every MoveTo goes to (250, 175).
    const std::vector<std::pair<Kind, QString>> expected{
        {Kind::Show, {}}, {Kind::MoveTo, {}}, {Kind::Play, "Announce"}, {Kind::Speak, greeting},
        {Kind::Show, {}}, {Kind::MoveTo, {}}, {Kind::Play, "Greet"},    {Kind::Speak, "duecentoventuno"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log[i].kind, expected[i].first) << i;
        if (!expected[i].second.isEmpty()) {
            EXPECT_EQ(log[i].text, expected[i].second) << i;
        }
        if (log[i].kind == Kind::MoveTo) {
            EXPECT_EQ(QPoint(log[i].x, log[i].y), QPoint(250, 175));
        }
    }
}

// A right answer counts in the game at once, but the score labels catch up only when the next
// exercise starts. After one right answer they still read 0 0 0, then 1 0 1 (right, wrong and
// total).
TEST_F(TavolaTest, RightAnswerShowsPraiseAndTheScoresLagOneExercise) {
    start({7});
    answer(QStringLiteral("7"));
    EXPECT_EQ(ui().lblMessage->text(), QStringLiteral("Esatto, è incredibile!!!"));
    EXPECT_EQ(ui().lblMessage->palette().color(QPalette::WindowText), rgb(255, 255, 0));
    EXPECT_EQ(scores(), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(ui().Text3->text(), QStringLiteral("7"));
    EXPECT_EQ(focused(), ui().cmdNext);
    EXPECT_EQ(tavola->game().rightCount(), 1);

    nextExercise();
    EXPECT_EQ(scores(), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(ui().lblMessage->text(), QString());
    // backColour(1, 0): green rises by one, from 125 to 126.
    EXPECT_EQ(background(), rgb(20, 126, 25));
    EXPECT_EQ(focused(), ui().Text3);
}

// Unlike a right answer, a wrong one updates the score labels at once and shows the expected
// digits in red.
TEST_F(TavolaTest, AWrongAnswerShowsTheDigitsAndFreshScoresAtOnce) {
    start({7});
    answer(QStringLiteral("sette"));
    EXPECT_EQ(ui().lblMessage->text(), QStringLiteral("Sbagliato!! 7"));
    EXPECT_EQ(ui().lblMessage->palette().color(QPalette::WindowText), rgb(255, 0, 0));
    EXPECT_EQ(scores(), (QStringList{"0", "1", "1"}));
    EXPECT_EQ(focused(), ui().cmdNext);
    nextExercise();
    // backColour(0, 1): red is 20 + 1 and blue is 25 + 50.
    EXPECT_EQ(background(), rgb(21, 125, 75));
}

// Three right answers, each shown at the following exercise, then two wrong ones shown at once.
// Together they read 3 right, 2 wrong, 5 in all with no further nextExercise.
TEST_F(TavolaTest, ThreeRightOneWrongThenWrongShowsAllScoresAtOnce) {
    start({7});
    for (int i = 0; i < 3; ++i) {
        answer(QStringLiteral("7"));
        nextExercise();
    }
    answer(QStringLiteral("8"));
    nextExercise();
    answer(QStringLiteral("8"));
    EXPECT_EQ(scores(), (QStringList{"3", "2", "5"}));
}

// Typed text, spaces and Backspace stay in the answer box. Only Enter submits, so no count moves.
TEST_F(TavolaTest, KeysOtherThanEnterOnlyEdit) {
    start({7});
    QTest::keyClicks(ui().Text3, QStringLiteral("12 a"));
    QTest::keyClick(ui().Text3, Qt::Key_Backspace);
    EXPECT_EQ(ui().Text3->text(), QStringLiteral("12 "));
    EXPECT_EQ(focused(), ui().Text3);
    EXPECT_EQ(ui().lblMessage->text(), QString());
    EXPECT_EQ(tavola->game().wrongCount() + tavola->game().rightCount(), 0);
}

// The log is cleared before each nextExercise, so it holds only that exercise's requests. After
// two right answers the praise requests follow the four for the number. At three right answers
// praiseFor gives nothing, so only four requests follow.
TEST_F(TavolaTest, PraiseFollowsTheWordsOfTheNextNumber) {
    start({7});
    for (int right = 1; right <= 2; ++right) {
        answer(QStringLiteral("7"));
        log.clear();
        nextExercise();
    }
    // Four requests for reading 7, then two for the praise.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[3].text, QStringLiteral("sette"));
    EXPECT_EQ(log[4].kind, Kind::Play);
    EXPECT_EQ(log[4].text, QStringLiteral("congratulate_2"));
    EXPECT_EQ(log[5].kind, Kind::Speak);
    EXPECT_EQ(log[5].text, QStringLiteral("Sei grande"));
    answer(QStringLiteral("7"));
    log.clear();
    nextExercise();
    EXPECT_EQ(log.size(), 4u);
}
// Tab cycles Text3, cmdNext, cmdExit, Text2 and back to Text3; Shift+Tab walks the same ring in
// reverse.
TEST_F(TavolaTest, TabFollowsTheDesignedOrder) {
    start({7});
    ASSERT_EQ(focused(), ui().Text3);
    const std::vector<QWidget*> forward{ui().cmdNext, ui().cmdExit, ui().Text2, ui().Text3};
    for (QWidget* expected : forward) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), expected) << expected->objectName().toStdString();
    }
    const std::vector<QWidget*> backward{ui().Text2, ui().cmdExit, ui().cmdNext, ui().Text3};
    for (QWidget* expected : backward) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), expected) << expected->objectName().toStdString();
    }
}

// Return on the focused cmdNext and its Alt+N mnemonic each draw the next number from the list
// given to start.
TEST_F(TavolaTest, EnterAndAltNOnNextStartAnExercise) {
    start({7, 8, 9});
    ui().cmdNext->setFocus();
    QTest::keyClick(ui().cmdNext, Qt::Key_Return);
    EXPECT_EQ(exercises, 2);
    EXPECT_EQ(ui().Text1->text(), QStringLiteral("8"));
    tavola->activateWindow();
    // The Alt+N shortcut reaches the window only once the window is active. So the test waits for
    // activation before pressing it, then waits again for the exercise count.
    ASSERT_TRUE(QTest::qWaitFor([this] { return tavola->isActiveWindow(); }, 2000));
    QTest::keyClick(ui().Text3, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return exercises == 3; }, 2000));
    EXPECT_EQ(ui().Text1->text(), QStringLiteral("9"));
    // Pressing cmdNext without answering changes no count and no colour.
    EXPECT_EQ(tavola->game().wrongCount() + tavola->game().rightCount(), 0);
    EXPECT_EQ(background(), rgb(20, 125, 25));
}

// Typing 300 characters leaves 250 in the answer box. The words box ignores typing but still
// allows selecting its whole text.
TEST_F(TavolaTest, AnswerBoxTakesAtMost250CharactersAndTheWordsBoxIsLocked) {
    start({7});
    QTest::keyClicks(ui().Text3, QString(300, QLatin1Char('1')));
    EXPECT_EQ(ui().Text3->text().size(), 250);

    const QString words = ui().Text2->text();
    ui().Text2->setFocus();
    QTest::keyClicks(ui().Text2, QStringLiteral("abc"));
    ui().Text2->selectAll();
    EXPECT_EQ(ui().Text2->text(), words);
    EXPECT_EQ(ui().Text2->selectedText(), words);
}

// Drawing 0 makes the game raise a message box after the greeting's four requests and before the
// number is read, while Text2 is still empty. The callback records both at that moment.
TEST_F(TavolaTest, DrawOfZeroShowsTheNoticeBeforeTheCharacterIsAsked) {
    ModalAnswerer boxes;
    std::size_t requestsAtBox = 0;
    QString wordsAtBox = QStringLiteral("unset");
    boxes.onBox = [&](const SeenBox&) {
        requestsAtBox = log.size();
        wordsAtBox = tavola->controls().Text2->text();
    };
    // The box is answered with OK; its button list is then checked to hold OK alone.
    boxes.then(ModalAnswerer::press(QStringLiteral("OK")));
    start({0});
    ASSERT_EQ(boxes.seen().size(), 1u);
    const SeenBox& box = boxes.seen().front();
    EXPECT_EQ(box.text, QStringLiteral("inserisci numero"));
    EXPECT_EQ(box.title, QStringLiteral("Zelvino"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(requestsAtBox, 4u) << "only the greeting was asked for when the box came up";
    EXPECT_EQ(wordsAtBox, QString());

    EXPECT_EQ(ui().Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(ui().Text2->text(), QString());
    // After the box, the first number's requests still follow, but its Speak carries empty text,
    // matching the empty Text2.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[7].kind, Kind::Speak);
    EXPECT_EQ(log[7].text, QString());
    // The answer is compared as text: 0 counts as right but 00 counts as wrong, though both read
    // as zero.
    answer(QStringLiteral("0"));
    EXPECT_EQ(tavola->game().rightCount(), 1);
    answer(QStringLiteral("00"));
    EXPECT_EQ(tavola->game().wrongCount(), 1);
}

// Fixed widgets are compared by full geometry. Labels size themselves to their caption, so their
// rows use width -1 and only the top-left corner is compared.
TEST_F(TavolaTest, ControlsCarryTheirDesign) {
    start({7});
    struct Expected {
        QWidget* widget;
        QRect geometry; // pixels; labels size themselves and are checked by their corner only
        QString toolTip;
    };
    const std::vector<Expected> table{
        {ui().Text2, {8, 96, 905, 89}, {}},
        {ui().Text3,
         {8, 344, 665, 97},
         QStringLiteral("Scrivi il numero e poi premi  il tasto Return (Invio)")},
        {ui().cmdNext,
         {48, 448, 121, 73},
         QStringLiteral("Usa il tasto Return(invio) per l'esercizio successivo")},
        {ui().cmdExit,
         {520, 448, 121, 73},
         QStringLiteral("Ti prego resta ancora, forse riuscirai a farmi uscire ")},
        {ui().lblScore, {72, 272, -1, -1}, QStringLiteral("Questo è il tuo punteggio. Forza con il  record")},
        {ui().lblTime, {560, 120, -1, -1}, QStringLiteral("Clicca sotto di me per attivare il Timer")},
        {ui().lblMessage, {392, 24, -1, -1}, {}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.widget->objectName().toStdString());
        // A width of -1 in the table marks a label that sizes itself.
        if (e.geometry.width() > 0) {
            EXPECT_EQ(e.widget->geometry(), e.geometry);
        } else {
            EXPECT_EQ(e.widget->pos(), e.geometry.topLeft());
        }
        EXPECT_EQ(e.widget->toolTip(), e.toolTip);
    }
    EXPECT_EQ(ui().Text3->maxLength(), 250);
    EXPECT_TRUE(ui().Text2->isReadOnly());
    EXPECT_EQ(ui().Text2->palette().color(QPalette::Text), rgb(0, 255, 0));
    EXPECT_EQ(ui().Text3->palette().color(QPalette::Base), rgb(192, 255, 192));
    EXPECT_EQ(ui().Text3->font().pointSizeF(), 36);
    EXPECT_TRUE(ui().lblMessage->font().italic());
    EXPECT_EQ(ui().cmdNext->text(), QStringLiteral("&Nuovo calcolo"));
    EXPECT_EQ(ui().cmdExit->text(), QStringLiteral("E&xit"));
    // lblTime lies under Text2, which hides it.
    EXPECT_TRUE(ui().Text2->geometry().contains(ui().lblTime->geometry()));
    // childAt returns the topmost child, so getting Text2 back shows that it is stacked over
    // lblTime.
    EXPECT_EQ(tavola->centralWidget()->childAt(ui().lblTime->geometry().center()), ui().Text2);

    // Transparent labels; pointers.
    EXPECT_FALSE(ui().lblMessage->autoFillBackground());
    EXPECT_FALSE(ui().lblScore->autoFillBackground());
    // BitmapCursor means a custom pixmap cursor is set on these widgets, while lblScore and
    // cmdExit keep the arrow.
    EXPECT_EQ(ui().lblMessage->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(ui().cmdNext->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(tavola->centralWidget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(ui().lblScore->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(ui().cmdExit->cursor().shape(), Qt::ArrowCursor);

    // A longer caption widens its label, which keeps its top-left corner.
    const QRect before = ui().lblMessage->geometry();
    answer(QStringLiteral("8"));
    EXPECT_EQ(ui().lblMessage->pos(), before.topLeft());
    // Before the answer the caption is empty and the label is narrow; the wrong-answer message
    // makes it more than three times wider.
    EXPECT_GT(ui().lblMessage->width(), 3 * before.width());
}

// The menu bar has four entries: three menus, the second of them empty, then a plain Nuovo gioco
// action last. The first item of entry 2 carries the contact line.
TEST_F(TavolaTest, MenusAreTheCreditsAndNewGame) {
    start({7});
    const QList<QAction*> entries = tavola->menuBar()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[3]->text(), QStringLiteral("Nuovo gioco"));
    EXPECT_EQ(entries[3]->menu(), nullptr);
    ASSERT_NE(entries[0]->menu(), nullptr);
    EXPECT_EQ(entries[0]->menu()->actions().size(), 1);
    ASSERT_NE(entries[1]->menu(), nullptr);
    EXPECT_TRUE(entries[1]->menu()->actions().isEmpty());
    ASSERT_NE(entries[2]->menu(), nullptr);
    EXPECT_EQ(entries[2]->menu()->actions().front()->text(),
              QStringLiteral("Per contattare gli autori per qualsiasi problema o considerazione"));
    // Choosing a credits item does nothing.
    const QStringList before = scores();
    entries[2]->menu()->actions().front()->trigger();
    entries[0]->menu()->actions().front()->trigger();
    EXPECT_EQ(scores(), before);
    // exercises stays at 1, so neither credits item started an exercise.
    EXPECT_EQ(exercises, 1);
}

// makeWindow builds the window without starting a game. numlett spells the amount and leaves its
// argument at zero, so a caller that still needs the value must pass a copy.
TEST_F(TavolaTest, NumlettIsExposedAndSpellsAnyNumber) {
    makeWindow();
    Currency numer = Currency::fromText("1000001");
    EXPECT_EQ(tavola->numlett(numer), QStringLiteral("unmilioneuno"));
    EXPECT_EQ(numer, Currency::fromScaled(0));
}

// Uses the real character instead of the request log alone. It connects to requestFinished once
// the first exercise has started. It then waits for the eight greeting and number requests to
// finish, in the order they were made.
TEST_F(TavolaTest, TheRealCharacterGreetsThenReadsTheFirstNumber) {
    makeWindow({221});
    std::vector<LoggedRequest> finished;
    tavola->showTavola();
    ASSERT_TRUE(QTest::qWaitFor([this] { return exercises == 1; }, 5000));
    QObject::connect(ui().Agent1, &agent::AgentControl::requestFinished,
                     [&](const QString&, const agent::Request& r) {
                         finished.push_back({r.kind, r.text, r.x, r.y});
                     });
    // Carried out one after another, in the order made; the speech is synthesised for real.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() >= 8 || log.size() > 8; }, 20000))
        << finished.size() << " requests finished";
    std::vector<Kind> kinds;
    for (const LoggedRequest& r : finished) {
        kinds.push_back(r.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Show, Kind::MoveTo, Kind::Play, Kind::Speak, Kind::Show,
                                        Kind::MoveTo, Kind::Play, Kind::Speak}));
    EXPECT_EQ(finished.back().text, QStringLiteral("duecentoventuno"));
    // The character shows itself as its own top-level window, so any visible top-level other than
    // the game window counts.
    bool characterShown = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        characterShown = characterShown || (top != tavola.get() && top->isVisible());
    }
    EXPECT_TRUE(characterShown);
}

// Checks that each designed control exists and carries its designed objectName; Agent1 is
// unwrapped with data() so it compares as a QObject.
TEST_F(TavolaTest, EveryDesignedControlIsBuiltUnderItsName) {
    start({7});
    const std::vector<std::pair<QObject*, QString>> controls{
        {ui().Text1, "Text1"},           {ui().Text2, "Text2"},       {ui().Text3, "Text3"},
        {ui().lblMessage, "lblMessage"}, {ui().Label6, "Label6"},     {ui().Label1, "Label1"},
        {ui().Label3, "Label3"},         {ui().lblScore, "lblScore"}, {ui().lblScore1, "lblScore1"},
        {ui().lblScore2, "lblScore2"},   {ui().lblTime, "lblTime"},   {ui().cmdNext, "cmdNext"},
        {ui().cmdExit, "cmdExit"},       {ui().Command3, "Command3"}, {ui().Picture1, "Picture1"},
        {ui().Agent1.data(), "Agent1"},
    };
    for (const auto& [control, name] : controls) {
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_EQ(control->objectName(), name);
    }
}

// After a wrong answer every label has a caption. Each label must be exactly its text's advance by
// its font height, plus the border on both sides; a 1-pixel border adds 2 to both.
TEST_F(TavolaTest, AutosizedLabelsAreTheirCaptionInTheirFontAndBorder) {
    start({7});
    answer(QStringLiteral("8"));
    // The label, and the width of its border on each side.
    const std::vector<std::pair<QLabel*, int>> labels{
        {ui().lblMessage, 0}, {ui().Label6, 1},    {ui().Label1, 1},    {ui().Label3, 1},
        {ui().lblScore, 1},   {ui().lblScore1, 1}, {ui().lblScore2, 1}, {ui().lblTime, 0},
    };
    for (const auto& [label, border] : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        EXPECT_EQ(label->size(), QSize(metrics.horizontalAdvance(label->text()) + 2 * border,
                                       metrics.height() + 2 * border));
    }
    // At their designed size the score boxes stand clear of the answer box, and the last caption
    // clear of the score box under it.
    for (QLabel* score : {ui().lblScore, ui().lblScore1, ui().lblScore2}) {
        EXPECT_LT(score->geometry().bottom(), ui().Text3->geometry().top())
            << score->objectName().toStdString();
    }
    EXPECT_FALSE(ui().Label3->geometry().intersects(ui().lblScore2->geometry()));
}

namespace {

// Adds up the pixels each paint of a widget covers.
class PaintedPixels : public QObject {
public:
    // Installs itself as an event filter on the widget, so it must outlive the paints it measures.
    explicit PaintedPixels(QWidget* widget) { widget->installEventFilter(this); }
    // Sum of the areas of every rectangle in every paint region. Repeated or overlapping paints
    // count each time, so this is an upper bound on the distinct area.
    qint64 pixels = 0;

protected:
    // Counts only paint events sent to the filtered widget itself, not to its children. It returns
    // false, so painting goes on as normal.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                pixels += qint64{rect.width()} * rect.height();
            }
        }
        return false;
    }
};

} // namespace

// Measures how much of the central widget's own surface repaints while four digits are typed. The
// total must not exceed four times the area of Text3, that is, one answer box per key.
TEST_F(TavolaTest, TypingAnAnswerRepaintsNoMoreThanTheAnswerBox) {
    start({7});
    // Waits out the start-up paints so they are not counted.
    QTest::qWait(50);
    const QRect box = ui().Text3->geometry();
    PaintedPixels surface(tavola->centralWidget());
    for (const QChar digit : QStringLiteral("1234")) {
        QTest::keyClick(ui().Text3, digit.toLatin1());
        // A short pause lets each key's repaint arrive before the next key.
        QTest::qWait(20);
    }
    // Prints the average per key for reference; the assertion below checks the total.
    std::cout << "surface pixels repainted per key typed: " << surface.pixels / 4 << "\n";
    EXPECT_EQ(ui().Text3->text(), QStringLiteral("1234"));
    EXPECT_LE(surface.pixels, 4 * qint64{box.width()} * box.height());
}
