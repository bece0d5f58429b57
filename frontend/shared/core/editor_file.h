// The text editor's file on disk: read or created, its encoding kept, written back with CR LF.
#pragma once

#include <stdexcept>
#include <string>

namespace kv::frontend {

// A file the editor cannot read, create or write; what() is the message box text.
class EditorFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Files written here are UTF-8; older tools wrote Windows-1252. A file keeps its encoding.
enum class TextEncoding { Utf8, Windows1252 };

struct EditorText {
  std::string text;  // UTF-8, lines ended by LF alone
  TextEncoding encoding = TextEncoding::Utf8;
};

// Valid UTF-8 stays UTF-8, anything else is read as Windows-1252; CR LF and a lone CR become LF.
EditorText decodeEditorText(const std::string& bytes);

// The bytes of text (UTF-8, LF line ends) in the encoding, every LF written as CR LF. A character
// Windows-1252 cannot hold is refused with EditorFileError naming it and its line, so nothing is
// written in place of it.
std::string encodeEditorText(const std::string& text, TextEncoding encoding);

// Opening a name in the editor: the file's text when it exists; otherwise an empty file of that
// name is created at once and its (empty) text returned. EditorFileError with the system's reason
// when the file cannot be read or created.
EditorText openEditorFile(const std::string& path);

// Writes text to path through a temporary file renamed over it; EditorFileError when the text
// cannot be encoded or the file written (the file on disk then stays as it was).
void saveEditorFile(const std::string& path, const std::string& text, TextEncoding encoding);

}  // namespace kv::frontend
