// Tests of the shared string table reader: CONTINUE records, width switches, runs, errors.
#include "shared_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "workbook_error.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
Bytes record(unsigned id, const Bytes& body) {
  Bytes r;
  put16(r, id);
  put16(r, static_cast<unsigned>(body.size()));
  r.insert(r.end(), body.begin(), body.end());
  return r;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes counts(std::uint32_t total, std::uint32_t unique) {
  Bytes b;
  put32(b, total);
  put32(b, unique);
  return b;
}
// A string header and its characters: 8-bit when every unit is below 256 and !wide.
Bytes str(const std::u16string& text, bool wide) {
  Bytes b;
  put16(b, static_cast<unsigned>(text.size()));
  b.push_back(wide ? 1 : 0);
  for (char16_t c : text) wide ? put16(b, c) : b.push_back(static_cast<std::uint8_t>(c));
  return b;
}
Bytes chars(const std::u16string& text, bool wide) {
  Bytes b;
  for (char16_t c : text) wide ? put16(b, c) : b.push_back(static_cast<std::uint8_t>(c));
  return b;
}

constexpr unsigned kSst = 0x00FC, kContinue = 0x003C, kEof = 0x000A, kLabelSst = 0x00FD;

struct Read {
  SharedStringTable table;
  std::string error;
  std::uint64_t endPosition = 0;
  std::uint16_t nextId = 0;
};

// Reads the SST at the start of `stream` as the record loop does: header first, then the table.
Read readSst(const Bytes& stream) {
  SourceStream s(std::make_shared<MemorySource>(stream, "sst"));
  std::uint8_t header[4];
  s.read(header);
  Read r;
  try {
    readSharedStrings(s, loadU16(header + 2), r.table);
  } catch (const WorkbookError& e) {
    r.error = e.what();
  }
  r.endPosition = s.tell();
  if (s.read(header) == 4) r.nextId = loadU16(header);
  return r;
}

std::vector<std::string> texts(const SharedStringTable& t) {
  std::vector<std::string> out;
  for (const auto& s : t) out.push_back(s.text);
  return out;
}

TEST(SharedStrings, EightBitAndUtf16StringsAreUnicode) {
  const Bytes sst = record(kSst, counts(3, 3) + str(u"caf\u00E9", false) + str(u"\u03A9mega", true) + str(u"", false));
  const Read r = readSst(sst + record(kEof, {}));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(texts(r.table), (std::vector<std::string>{"caf\xC3\xA9", "\xCE\xA9mega", ""}));
  EXPECT_EQ(r.endPosition, sst.size());
  EXPECT_EQ(r.nextId, kEof);
}

// The last string starts 8-bit in the SST and goes on in UTF-16 after the CONTINUE's option byte.
TEST(SharedStrings, StringSplitFromEightBitToUtf16) {
  Bytes first = counts(2, 2) + str(u"one", false);
  put16(first, 7);
  first.push_back(0);
  first = first + chars(u"abc", false);
  const Bytes stream = record(kSst, first) + record(kContinue, Bytes{1} + chars(u"\u0394\u03B5f\u00FF", true)) +
                       record(kEof, {});
  const Read r = readSst(stream);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(texts(r.table), (std::vector<std::string>{"one", "abc\xCE\x94\xCE\xB5" "f\xC3\xBF"}));
  EXPECT_EQ(r.nextId, kEof);
}

TEST(SharedStrings, StringSplitFromUtf16ToEightBitOverTwoContinues) {
  Bytes first = counts(1, 1);
  put16(first, 6);
  first.push_back(1);
  first = first + chars(u"\u20AC", true) + Bytes{0x41};  // an odd byte left over is passed
  const Bytes stream = record(kSst, first) + record(kContinue, Bytes{0} + chars(u"bc", false)) +
                       record(kContinue, Bytes{1} + chars(u"d\u00E9f", true)) + record(kEof, {});
  const Read r = readSst(stream);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(texts(r.table), (std::vector<std::string>{"\xE2\x82\xAC" "bcd\xC3\xA9" "f"}));
  EXPECT_EQ(r.nextId, kEof);
}

// Fewer than three bytes left: the string's header is in the next record.
TEST(SharedStrings, StringHeaderInTheNextContinue) {
  const Bytes stream = record(kSst, counts(2, 2) + str(u"ab", false) + Bytes{0x00, 0x00}) +
                       record(kContinue, str(u"cd", false)) + record(kEof, {});
  const Read r = readSst(stream);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(texts(r.table), (std::vector<std::string>{"ab", "cd"}));
}

TEST(SharedStrings, RichTextRunsAndExtendedDataSkipped) {
  Bytes body = counts(2, 2);
  put16(body, 3);
  body.push_back(0x0C);  // rich text and extended data
  put16(body, 2);        // two runs
  put32(body, 5);        // five bytes of extended data
  body = body + chars(u"xyz", false);
  put16(body, 0), put16(body, 1), put16(body, 2), put16(body, 3);
  body = body + Bytes{9, 9, 9, 9, 9};
  // The second string's runs do not fit in the SST: they are at the start of the CONTINUE.
  put16(body, 1);
  body.push_back(0x08);
  put16(body, 1);
  body = body + chars(u"q", false) + Bytes{0xEE};
  Bytes cont;
  put16(cont, 0), put16(cont, 4);
  const Read r = readSst(record(kSst, body) + record(kContinue, cont) + record(kEof, {}));
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.table.size(), 2u);
  EXPECT_EQ(r.table[0].text, "xyz");
  EXPECT_TRUE(r.table[0].rich);
  EXPECT_EQ(r.table[0].runs, (std::vector<FormatRun>{{0, 1}, {2, 3}}));
  EXPECT_EQ(r.table[1].text, "q");
  EXPECT_EQ(r.table[1].runs, (std::vector<FormatRun>{{0, 4}}));
  EXPECT_EQ(r.nextId, kEof);
}

TEST(SharedStrings, ExtendedDataWithoutRuns) {
  Bytes body = counts(1, 1);
  put16(body, 2);
  body.push_back(0x05);  // UTF-16 with extended data
  put32(body, 3);
  body = body + chars(u"hi", true) + Bytes{1, 2, 3};
  const Read r = readSst(record(kSst, body) + record(kEof, {}));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(texts(r.table), std::vector<std::string>{"hi"});
  EXPECT_FALSE(r.table[0].rich);
}

struct ErrorCase {
  const char* name;
  Bytes stream;
  const char* message;
  std::vector<std::string> kept;  // strings read before the error
  unsigned nextId;                // the record the stream is left at
};

Bytes withOption(std::uint8_t option) {
  Bytes b = counts(2, 2) + str(u"ok", false);
  put16(b, 1);
  b.push_back(option);
  b.push_back('x');
  return b;
}
Bytes splitWithOption(std::uint8_t option) {
  Bytes b = counts(1, 1);
  put16(b, 4);
  b.push_back(0);
  b = b + chars(u"ab", false);
  return record(kSst, b) + record(kContinue, Bytes{option, 'c', 'd'});
}
Bytes hugeExtended() {
  Bytes b = counts(1, 1);
  put16(b, 1);
  b.push_back(0x04);
  put32(b, 0xFFFFFFFFu);
  b.push_back('x');
  return b;
}
Bytes tooManyRuns() {
  Bytes b = counts(1, 1);
  put16(b, 1);
  b.push_back(0x08);
  put16(b, 100);
  b.push_back('x');
  return record(kSst, b) + record(kContinue, Bytes(8, 0));
}

const ErrorCase kErrors[] = {
    {"OptionByte02", record(kSst, withOption(0x02)) + record(kEof, {}), "Unhandled string in SST [02]", {"ok"}, kEof},
    {"OptionByte10", record(kSst, withOption(0x10)) + record(kEof, {}), "Unhandled string in SST [10]", {"ok"}, kEof},
    {"BadWidthAfterContinue", splitWithOption(0x07) + record(kEof, {}), "Unknown string [07] in SST", {}, kEof},
    {"NextRecordIsNoContinue",
     [] {
       Bytes b = counts(1, 1);
       put16(b, 5);
       b.push_back(0);
       b = b + chars(u"ab", false);
       return record(kSst, b) + record(kLabelSst, Bytes(10, 0));
     }(),
     "CONTINUE record missing", {}, kLabelSst},
    {"HeaderMissingAtTheEnd", record(kSst, counts(2, 2) + str(u"a", false)), "CONTINUE record missing", {"a"}, 0},
    {"ExtendedDataPastTheRecord", record(kSst, hugeExtended()) + record(kEof, {}), "SST Buffer owerflow (4294967295)", {}, kEof},
    {"RunsPastTheContinue", tooManyRuns() + record(kEof, {}), "SST Buffer owerflow (400)", {}, kEof},
    {"CountsPastTheRecord", record(kSst, Bytes{1, 0, 0, 0, 1}) + record(kEof, {}), "SST Buffer owerflow (4)", {}, kEof},
    // A unique count of four thousand million ends with the records, keeping what was read.
    {"HugeUniqueCount", record(kSst, counts(0xFFFFFFFFu, 0xFFFFFFFFu) + str(u"a", false) + str(u"b", true)) + record(kEof, {}),
     "CONTINUE record missing", {"a", "b"}, kEof},
    // A record that claims more bytes than the stream holds.
    {"RecordPastTheStream", [] { Bytes b = record(kSst, counts(1, 1) + str(u"abcd", false)); b.resize(b.size() - 2); return b; }(),
     "CONTINUE record missing", {}, 0},
};

class SharedStringErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SharedStringErrors, MessageKeptStringsAndNextRecord) {
  const ErrorCase& c = GetParam();
  const Read r = readSst(c.stream);
  EXPECT_EQ(r.error, c.message);
  EXPECT_EQ(texts(r.table), c.kept);
  EXPECT_EQ(r.nextId, c.nextId);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedStringErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
