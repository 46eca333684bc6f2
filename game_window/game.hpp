#pragma once

#include "game_window/score_rules.hpp"
#include "number_words/number_words.hpp"
#include "platform/dates.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class Currency;
class Random;

// The dictation game, free of any toolkit: the exercise's number and its digits, the counts of
// right and wrong answers, what the three score captions show, the end time, and the rules that
// move them. The window forwards its events here and shows what comes back; nothing is read back
// from a control.
class Game {
public:
    // The three score captions as the window shows them. After a right answer they lag: only
    // the re-check at the start of the next exercise brings them up to date.
    struct Scores {
        std::string right;
        std::string wrong;
        std::string total;
        bool operator==(const Scores&) const = default;
    };

    struct Message {
        std::string text;
        scoreRules::Colour colour;
    };

    struct Exercise {
        std::string digits; // the expected answer
        std::string words;  // shown and spoken; empty for 0
        // Played and spoken after the words, found from the right-answer count on show.
        std::optional<scoreRules::Praise> praise;
        scoreRules::Colour background;
    };

    struct Answer {
        bool right;
        Message message;
        // A wrong answer shows all three counts at once; a right one leaves the captions as they were.
        bool scoresChanged;
    };

    enum class EndTimeEntry { Empty, Accepted, Rejected };

    // zeroNotice is raised by a draw of 0, before nextExercise() returns.
    Game(std::shared_ptr<Random> random, NumberWords::ZeroNotice zeroNotice);
    ~Game();

    // A load of the window: the designed texts on show ("0" for the digits and the three
    // counts), both counts 0 and the empty end time.
    void load();
    // After the first exercise of a load the counts start again from 0.
    void clearCounts();

    // The re-check: the last answer typed against the digits, bringing the captions up to date
    // with the counts. Counts nothing. answerBox is the answer box's text as it stands.
    const Scores& recheck(const std::string& answerBox);
    // Draws a number from 0 to 999 and spells it; the caller runs recheck() first. A draw of 0
    // raises the zero notice and gives empty words.
    Exercise nextExercise();
    // Enter in the answer box: each one is an answer, compared character by character.
    Answer answer(const std::string& typed);

    // What the end-time prompt typed: stored as it is, then as a time value if it reads as one.
    EndTimeEntry setEndTime(const std::string& typed, std::chrono::year_month_day today = dates::today());
    // The stored end time as the next prompt offers it.
    std::string endTimeText() const;

    // The number in words; lowers numer by what it spelled.
    std::string numlett(Currency& numer);

    const std::string& digits() const { return m_digits; }
    const Scores& scores() const { return m_scores; }
    std::int16_t rightCount() const { return m_right; }
    std::int16_t wrongCount() const { return m_wrong; }

private:
    std::shared_ptr<Random> m_random;
    NumberWords m_numberWords;

    std::int16_t m_right = 0;
    std::int16_t m_wrong = 0;
    std::variant<std::string, double> m_endTime;
    std::string m_digits;
    Scores m_scores;
    // The right-answer count as its caption shows it, which the praise goes by.
    std::int16_t m_rightShown = 0;
};
