/*
 * Game holds one session's state: the drawn digits, the right and wrong counts, the three score
 * captions and the end time. load resets all of it to the designed values. nextExercise draws a
 * number and spells it. answer compares the typed text with the digits. recheck refreshes the
 * captions. A wrong answer refreshes all three captions at once, while a right one only raises the
 * count until the next recheck. m_rightShown holds the right count as last shown, and praise is
 * chosen from it.
 */
#include "game_window/game.hpp"

#include "platform/currency.hpp"
#include "platform/formats.hpp"
#include "platform/random.hpp"

#include <cmath>

namespace {

// The designed text of the digits box and of the three score captions.
const std::string designedDigits = "0";
const std::string designedCount = "0";

// These pair the reply texts in answer() with their colours.
constexpr scoreRules::Colour wrongColour{255, 0, 0};
constexpr scoreRules::Colour rightColour{255, 255, 0};

std::string rightCaption(std::int16_t right) {
    return formats::formatWhole(right, "####0");
}
std::string wrongCaption(std::int16_t wrong) {
    return formats::formatWhole(wrong, "###0");
}
std::string totalCaption(std::int16_t right, std::int16_t wrong) {
    return formats::formatWhole(scoreRules::total(right, wrong), "####0");
}

} // namespace

Game::Game(std::shared_ptr<Random> random, NumberWords::ZeroNotice zeroNotice)
    : m_random(std::move(random)), m_numberWords(std::move(zeroNotice)) {
    load();
}

Game::~Game() = default;

// The constructor calls this, so a new Game starts from the design. m_endTime returns to its
// empty-string form.
void Game::load() {
    m_endTime = std::string();
    m_right = 0;
    m_wrong = 0;
    m_digits = designedDigits;
    m_scores = {designedCount, designedCount, designedCount};
    m_rightShown = 0;
}

// Captions and m_rightShown are left as they are, so the shown scores lag until the next recheck.
void Game::clearCounts() {
    m_wrong = 0;
    m_right = 0;
}

// The wrong caption is refreshed only when the box differs from the digits. The right and total
// captions are always refreshed.
const Game::Scores& Game::recheck(const std::string& answerBox) {
    if (m_digits != answerBox) {
        m_scores.wrong = wrongCaption(m_wrong);
    }
    m_scores.right = rightCaption(m_right);
    m_rightShown = m_right;
    m_scores.total = totalCaption(m_right, m_wrong);
    return m_scores;
}

Game::Exercise Game::nextExercise() {
    m_random->reseedFromClock();
    const auto drawn = static_cast<std::int16_t>(std::floor(m_random->next() * 1000));
    m_digits = formats::formatWhole(drawn, "#0");
    Currency numer = Currency::fromText(m_digits);
    Exercise exercise;
    exercise.digits = m_digits;
    exercise.words = m_numberWords.numlett(numer);
    exercise.praise = scoreRules::praiseFor(m_rightShown);
    exercise.background = scoreRules::backColour(m_right, m_wrong);
    return exercise;
}

// The comparison is exact text, so "0456" against "456" counts as wrong.
Game::Answer Game::answer(const std::string& typed) {
    if (typed != m_digits) {
        m_wrong = scoreRules::counted(m_wrong);
        m_scores = {rightCaption(m_right), wrongCaption(m_wrong), totalCaption(m_right, m_wrong)};
        m_rightShown = m_right;
        return {false, {"Sbagliato!! " + m_digits, wrongColour}, true};
    }
    m_right = scoreRules::counted(m_right);
    return {true, {"Esatto, è incredibile!!!", rightColour}, false};
}

// An empty text stays stored as an empty string. An accepted one is replaced by its parsed value.
Game::EndTimeEntry Game::setEndTime(const std::string& typed, std::chrono::year_month_day today) {
    // Stored before it is tested: a rejected text is offered again as it was typed.
    m_endTime = typed;
    if (typed.empty()) {
        return EndTimeEntry::Empty;
    }
    if (const auto value = dates::parseTimeValue(typed, today)) {
        m_endTime = *value;
        return EndTimeEntry::Accepted;
    }
    return EndTimeEntry::Rejected;
}

// A parsed value is formatted again; stored text comes back as it was typed.
std::string Game::endTimeText() const {
    if (const double* value = std::get_if<double>(&m_endTime)) {
        return dates::formatTimeValue(*value);
    }
    return std::get<std::string>(m_endTime);
}

// numer is passed by reference, so whatever numlett leaves in it reaches the caller.
std::string Game::numlett(Currency& numer) {
    return m_numberWords.numlett(numer);
}
