#pragma once
// The script data files are written in pieces as their text grows, so that a
// large help never holds a whole file's text.

#include "text/CTextFileWriter.h"

#include <cstddef>
#include <string>

namespace lumora::webhelp {

// The writers hand text to the file writer in pieces of about this many units.
inline constexpr std::size_t kDataFilePiece = 1 << 20;

// Writes the text gathered so far and empties it once it holds a piece, or
// always with `force`. Call it between entries only: a piece must end where
// a character does.
inline void WriteWhenFull(std::u16string& text, CTextFileWriter& writer, bool force = false) {
    if (!force && text.size() < kDataFilePiece) return;
    writer.WriteUTF16LETextToFile(text.c_str());
    text.clear();
}

}  // namespace lumora::webhelp
