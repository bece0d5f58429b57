// The text editor's file: encodings kept, line ends written as CR LF, a new name created at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "editor_file.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace kv::frontend {
namespace {

namespace fs = std::filesystem;

// Both accented letters are valid two-byte sequences, so the bytes count as UTF-8 and pass through
// unchanged; only CR LF turns into LF in memory and back on encoding.
TEST(EditorText, Utf8StaysUtf8) {
  const EditorText t = decodeEditorText("Kov\xC3\xA1\xC4\x8D\r\n12 3\r\n");
  EXPECT_EQ(t.encoding, TextEncoding::Utf8);
  EXPECT_EQ(t.text, "Kov\xC3\xA1\xC4\x8D\n12 3\n");
  EXPECT_EQ(encodeEditorText(t.text, t.encoding), "Kov\xC3\xA1\xC4\x8D\r\n12 3\r\n");
}

// E9 followed by a blank cannot be UTF-8, so the whole text is read as Windows-1252: E9 becomes
// U+00E9, 80 the euro sign U+20AC and 9C U+0153. The lone LF of the input comes back as CR LF.
TEST(EditorText, OtherBytesAreWindows1252) {
  const EditorText t = decodeEditorText("Caf\xE9 \x80 \x9C\n");
  EXPECT_EQ(t.encoding, TextEncoding::Windows1252);
  EXPECT_EQ(t.text, "Caf\xC3\xA9 \xE2\x82\xAC \xC5\x93\n");
  EXPECT_EQ(encodeEditorText(t.text, t.encoding), "Caf\xE9 \x80 \x9C\r\n");
}

// Every byte but the line ends comes back as it was, the five bytes the code page leaves
// undefined included.
TEST(EditorText, EveryWindows1252ByteRoundTrips) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // Line ends are normalised, so a lone CR or LF would come back as two bytes; the other 254
    // bytes, zero included, must return one for one.
    if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
  }
  const EditorText t = decodeEditorText(bytes);
  ASSERT_EQ(t.encoding, TextEncoding::Windows1252);
  EXPECT_EQ(encodeEditorText(t.text, t.encoding), bytes);
}

TEST(EditorText, CharacterOutsideWindows1252IsRefusedWithItsLine) {
  try {
    encodeEditorText("caf\xC3\xA9\nP\xC5\x91r\n", TextEncoding::Windows1252);  // o double acute, U+0151
    FAIL() << "encoded";
  } catch (const EditorFileError& e) {
    EXPECT_STREQ(e.what(),
                 "The character \"\xC5\x91\" (U+0151) in line 2 cannot be written in this file's encoding "
                 "(Windows-1252). Nothing was saved.");
  }
  EXPECT_EQ(encodeEditorText("P\xC5\x91r", TextEncoding::Utf8), "P\xC5\x91r");
}

TEST(EditorText, LineEndsBecomeCrLfAndALastLineMayHaveNone) {
  const EditorText t = decodeEditorText("a\r\nb\nc\rd");
  EXPECT_EQ(t.text, "a\nb\nc\nd");
  EXPECT_EQ(encodeEditorText(t.text, t.encoding), "a\r\nb\r\nc\r\nd");
  // A line of 5000 characters comes back in one piece, with a line end only where the text has
  // one.
  const std::string longLine(5000, 'x');
  EXPECT_EQ(encodeEditorText(longLine + "\n", TextEncoding::Utf8), longLine + "\r\n");
}

TEST(EditorFile, NewNameIsCreatedEmptyAtOnce) {
  const kvtest::ScratchDir dir("kv-editor");
  const fs::path path = dir / "new.dat";
  const EditorText t = openEditorFile(path.string());
  EXPECT_TRUE(t.text.empty());
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(EditorFile, ExistingFileIsReadAndSavedWithItsEncoding) {
  const kvtest::ScratchDir dir("kv-editor");
  kvtest::writeFile(dir / "old.lab", "2\r\nh\xF6he\r\nt\xE1l\r\n");
  EditorText t = openEditorFile(dir / "old.lab");
  EXPECT_EQ(t.encoding, TextEncoding::Windows1252);
  t.text += "neu\n";
  // Saved with the encoding found on opening, F6 and E1 return as single bytes, and old.lab stays
  // without the added line.
  saveEditorFile(dir / "copy.lab", t.text, t.encoding);
  EXPECT_EQ(kvtest::readFile(dir / "copy.lab"), "2\r\nh\xF6he\r\nt\xE1l\r\nneu\r\n");
  EXPECT_EQ(kvtest::readFile(dir / "old.lab"), "2\r\nh\xF6he\r\nt\xE1l\r\n");
}

TEST(EditorFile, RefusedCharacterLeavesTheFileAsItWas) {
  const kvtest::ScratchDir dir("kv-editor");
  kvtest::writeFile(dir / "old.lab", "t\xE1l\r\n");
  // U+221A has no Windows-1252 code. The old content must survive, so the refusal has to come
  // before the file is truncated.
  EXPECT_THROW(saveEditorFile(dir / "old.lab", "\xE2\x88\x9A\n", TextEncoding::Windows1252),
               EditorFileError);
  EXPECT_EQ(kvtest::readFile(dir / "old.lab"), "t\xE1l\r\n");
}

TEST(EditorFile, FaultsGiveTheSystemsReason) {
  const kvtest::ScratchDir dir("kv-editor");
  try {
    // The parent folder is missing, so the file cannot be created; the message must carry both the
    // failed step and the system's own text.
    openEditorFile((dir.path() / "no such folder" / "x.dat").string());
    FAIL() << "created";
  } catch (const EditorFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  try {
    // This path exists, so nothing is created and it is the reading that fails.
    openEditorFile(dir.path().string());
    FAIL() << "read a folder";
  } catch (const EditorFileError& e) {
    EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
  }
  EXPECT_THROW(saveEditorFile((dir.path() / "no such folder" / "x.dat").string(), "a\n", TextEncoding::Utf8),
               EditorFileError);
}

}  // namespace
}  // namespace kv::frontend
