// The plain text of a rich-text (RTF) document, enough to show an about text.
#pragma once

#include <string>

namespace kv::frontend {

// Paragraph and line marks become line ends, \tab a tab; \'hh (Windows-1252) and \uN become
// UTF-8; font, colour and style tables, pictures and other destinations are skipped; all other
// control words are dropped. Unbalanced braces end the text without harm.
std::string rtfPlainText(const std::string& rtf);

}  // namespace kv::frontend
