#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// A short run of words in storage of fixed size, so that copying it always moves the same number of
// bytes; only the first `size` bytes count.
struct WordSlot {
    static constexpr std::size_t capacity = 32;

    WordSlot() = default;
    explicit WordSlot(std::string_view words) : size(words.size()) {
        if (words.size() > capacity) {
            throw std::length_error("words too long for a slot: " + std::string(words));
        }
        words.copy(text.data(), words.size());
    }

    std::array<char, capacity> text{};
    std::size_t size = 0;
};

// The word string of one call, built on the stack and copied into its std::string once at the end.
// Writing past the capacity is an error, never an overrun.
class WordBuffer {
public:
    // Bytes of the longest words numlett can write, accent included.
    static constexpr std::size_t capacity = 136;

    void append(std::string_view words) {
        checkRoom(words.size());
        std::memcpy(m_text.data() + m_size, words.data(), words.size());
        m_size += words.size();
    }
    // Copies the whole slot, which the spare room after the capacity allows, and keeps its words.
    void append(const WordSlot& slot) {
        checkRoom(slot.size);
        std::memcpy(m_text.data() + m_size, slot.text.data(), slot.text.size());
        m_size += slot.size;
    }
    void dropLast(std::size_t count) { m_size -= count < m_size ? count : m_size; }
    void clear() { m_size = 0; }

    std::string_view view() const { return {m_text.data(), m_size}; }
    std::string toString() const { return std::string(view()); }

private:
    void checkRoom(std::size_t count) const {
        if (count > capacity - m_size) {
            throw std::length_error("the words outgrew their buffer");
        }
    }

    std::array<char, capacity + WordSlot::capacity> m_text;
    std::size_t m_size = 0;
};
