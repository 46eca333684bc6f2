#include "number_words/number_words.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// ICU's Italian spellout, written the way this program joins words: ICU separates words with blanks and
// soft hyphens, elides "cento" before "otto" and "ottanta", and writes "un" for "uno" before "mila",
// "milioni" and "miliardi" ("ventunmila").
class ItalianSpellout {
public:
    ItalianSpellout() {
        UErrorCode status = U_ZERO_ERROR;
        m_format =
            std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("it"), status);
        m_ok = U_SUCCESS(status);
    }

    bool ok() const { return m_ok; }

    std::string words(std::int64_t n) const {
        icu::UnicodeString spelled;
        m_format->format(n, spelled);
        std::string text;
        spelled.toUTF8String(text);
        replaceAll(text, "\u00ad", "");
        replaceAll(text, " ", "");
        replaceAll(text, "centott", "centoott");
        replaceAll(text, "unmila", "unomila");
        replaceAll(text, "unmilioni", "unomilioni");
        replaceAll(text, "unmiliardi", "unomiliardi");
        return text;
    }

private:
    std::unique_ptr<icu::RuleBasedNumberFormat> m_format;
    bool m_ok = false;
};

std::string withoutAccent(std::string text) {
    replaceAll(text, "\u00e9", "e");
    return text;
}

class NumberWordsIcuTest : public ::testing::Test {
protected:
    std::string numlett(std::int64_t n) {
        Currency numer = Currency::fromScaled(n * Currency::scale);
        return words.numlett(numer);
    }

    ItalianSpellout icu;
    NumberWords words{[] {}};
};

TEST_F(NumberWordsIcuTest, AgreesExactlyOnTheGameRange) {
    ASSERT_TRUE(icu.ok());
    for (std::int64_t n = 1; n <= 999; ++n) {
        ASSERT_EQ(numlett(n), icu.words(n)) << n;
    }
}

// ICU puts the accent on "tre" before "mila" and leaves it off a final "tre" after "mille":
// past 999 only the accent may differ.
TEST_F(NumberWordsIcuTest, AgreesUpToAMillionApartFromTheAccent) {
    ASSERT_TRUE(icu.ok());
    for (std::int64_t n = 1'000; n <= 1'000'000; ++n) {
        ASSERT_EQ(withoutAccent(numlett(n)), withoutAccent(icu.words(n))) << n;
    }
}

TEST_F(NumberWordsIcuTest, AgreesOnRandomValuesUpToTheMilliardsApartFromTheAccent) {
    ASSERT_TRUE(icu.ok());
    std::mt19937_64 random(1'101);
    std::uniform_int_distribution<std::int64_t> draw(1, 999'999'999'999);
    for (int i = 0; i < 20'000; ++i) {
        const std::int64_t n = draw(random);
        ASSERT_EQ(withoutAccent(numlett(n)), withoutAccent(icu.words(n))) << n;
    }
}

} // namespace
