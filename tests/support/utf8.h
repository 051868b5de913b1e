/*
 * Decodes a byte string in one forward pass, taking each sequence's length from its lead byte and
 * writing one or two UTF-16 units for it.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 bytes as UTF-16, each invalid byte as a replacement mark: how the fuzz
// target reads its inputs and the web module's comparison reads the same corpus.
inline std::u16string FromUtf8(std::string_view Bytes)
{
    std::u16string Text;
    const auto Byte = [&](size_t K) { return static_cast<unsigned char>(Bytes[K]); };
    for (size_t I = 0; I < Bytes.size();) {
        const unsigned char Lead = Byte(I);
        const size_t Length = Lead < 0x80           ? 1
                              : (Lead >> 5) == 0x06 ? 2
                              : (Lead >> 4) == 0x0E ? 3
                              : (Lead >> 3) == 0x1E ? 4
                                                    : 0;
        // Indexed by Length; entry 0 serves bytes that can't lead a sequence.
        const unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t Code = Lead & LeadBits[Length];
        bool Valid = Length > 0 && I + Length <= Bytes.size();
        for (size_t K = 1; Valid && K < Length; ++K) {
            Valid = (Byte(I + K) & 0xC0) == 0x80;
            Code = (Code << 6) | (Byte(I + K) & 0x3F);
        }
        if (!Valid || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF) {
            Text += u'\uFFFD';
            // Skips only the lead byte, so the next one gets its own try: E2 41 gives U+FFFD and
            // then "A".
            ++I;
            continue;
        }
        if (Code >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: its upper bits give D83D, its lower ten
            // DE00.
            Text += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
            Text += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
        } else {
            Text += static_cast<char16_t>(Code);
        }
        I += Length;
    }
    return Text;
}
