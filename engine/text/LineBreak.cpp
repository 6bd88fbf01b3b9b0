/*
 * Marks the code points after which a line may end. opportunities() rewrites the text as UTF-16,
 * runs ICU's line break iterator over it and maps each boundary back to the code point before it;
 * without an iterator, spaces and newlines alone count. The iterator and the conversion buffers
 * are kept per thread and reused from call to call.
 */
#include "engine/text/LineBreak.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct BreakState {
    std::unique_ptr<icu::BreakIterator> iterator;
    bool failed = false;
    std::u16string utf16;
    /// Code point index of each UTF-16 unit.
    std::vector<uint32_t> owner;

    icu::BreakIterator* get() {
        // A failure is remembered, so the error is logged once per thread and the fallback is used
        // from then on.
        if (iterator || failed) return iterator.get();
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator) {
            iterator.reset();
            failed = true;
            Log::error(std::string("Text: ICU has no line break rules (") + u_errorName(status) +
                       "); lines break only at spaces");
        }
        return iterator.get();
    }
};

BreakState& state() {
    thread_local BreakState s;
    return s;
}

bool isSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000 || cp == 0x200B; }

} // namespace

void LineBreak::opportunities(std::u32string_view text, std::vector<uint8_t>& breakAfter) {
    breakAfter.assign(text.size(), 0);
    if (text.empty()) return;
    BreakState& s = state();
    icu::BreakIterator* it = s.get();
    if (!it) {
        for (size_t i = 0; i < text.size(); ++i) breakAfter[i] = isSpace(text[i]) || text[i] == U'\n';
        return;
    }
    s.utf16.clear();
    s.owner.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Lone surrogates and values beyond Unicode become U+FFFD, which keeps the UTF-16 well
        // formed and still takes one unit.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // 0xD7C0 is 0xD800 less 0x10000 >> 10, so U+1F600 gives 0xD83D here and 0xDE00 below.
            s.utf16.push_back(static_cast<char16_t>(0xD7C0 + (cp >> 10)));
            s.utf16.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
            // A surrogate pair gets two owner entries, keeping owner as long as utf16.
            s.owner.push_back(static_cast<uint32_t>(i));
        } else {
            s.utf16.push_back(static_cast<char16_t>(cp));
        }
        s.owner.push_back(static_cast<uint32_t>(i));
    }
    UErrorCode status = U_ZERO_ERROR;
    // The UText refers to the buffer without copying it, so utf16 must not change until the
    // iterator is done.
    UText* ut = utext_openUChars(nullptr, s.utf16.data(), static_cast<int64_t>(s.utf16.size()), &status);
    if (U_FAILURE(status)) return;
    it->setText(ut, status);
    if (U_SUCCESS(status)) {
        // Starting past 0 leaves out the start of the text. The end is a boundary too, so the last
        // code point is marked.
        for (int32_t b = it->following(0); b != icu::BreakIterator::DONE; b = it->next()) {
            if (b <= 0 || static_cast<size_t>(b) > s.utf16.size()) continue;
            // A boundary is the index of the first unit after the break: in "ab cd" it is 3, which
            // marks the space at 2.
            breakAfter[s.owner[static_cast<size_t>(b) - 1]] = 1;
        }
    }
    // The iterator keeps no pointer to our buffer once it is given an empty text.
    utext_close(ut);
    icu::UnicodeString empty;
    it->setText(empty);
}

bool LineBreak::canBreakBetween(char32_t before, char32_t after) {
    const char32_t pair[2] = {before, after};
    thread_local std::vector<uint8_t> breaks;
    opportunities(std::u32string_view(pair, 2), breaks);
    // The second entry only reports the end of the text, so the first one holds the answer.
    return breaks[0] != 0;
}

} // namespace engine
