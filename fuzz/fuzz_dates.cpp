// Arbitrary bytes through the date test: whatever it accepts must come back unchanged through its text
// form, and any double must format to either nothing or a text the test accepts.
#include "platform/dates.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::chrono::year_month_day today = std::chrono::year{2026} / 3 / 15;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto value = dates::parseTimeValue(text, today)) {
        const std::string form = dates::formatTimeValue(*value);
        const auto again = dates::parseTimeValue(form, today);
        if (form.empty() || !again || *again != *value || dates::formatTimeValue(*again) != form)
            std::abort();
    }
    if (dates::isDate(text, today) != dates::parseTimeValue(text, today).has_value())
        std::abort();

    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        const std::string form = dates::formatTimeValue(raw);
        if (!form.empty() && !dates::isDate(form, today))
            std::abort();
    }
    return 0;
}
