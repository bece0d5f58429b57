// Channels reading what users bring: byte-order marks, UTF-16 files, rows that do not end at a line
// end, and the reason an open fails.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "channel.h"
#include "engine_error.h"
#include "kvtest/errors.h"
#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::writeFile;

class ChannelInputTest : public ::testing::Test {
 protected:
  kvtest::ScratchDir dir;
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = dir / name;
    writeFile(p, bytes);
    return p;
  }
};

// The mark belongs to the file, not to its first record: the first number reads, also after a
// rewind, and the same bytes later in the file are text like any other.
TEST_F(ChannelInputTest, Utf8ByteOrderMarkIsSkippedAtTheStartOnly) {
  kv::Channel c(file("p.kv$", "\xEF\xBB\xBF  35\r\n\xEF\xBB\xBFtitle\r\n"));
  EXPECT_EQ(c.readInteger(), 35);
  EXPECT_EQ(c.readRecord(), "\xEF\xBB\xBFtitle");
  c.rewind();
  EXPECT_EQ(c.readText(4), "  35");
}

struct Utf16Case {
  const char* name;
  std::string bytes;
};

class ChannelUtf16Test : public ChannelInputTest, public ::testing::WithParamInterface<Utf16Case> {};

TEST_P(ChannelUtf16Test, IsNamedInsteadOfMisread) {
  kv::Channel c(file("labels.lab", GetParam().bytes));
  EXPECT_EQ(kvtest::errorOf<kv::EngineError>([&] { c.readInteger(); }),
            (dir / "labels.lab") + ": the file is written in UTF-16; save it as plain text (UTF-8) and run again");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ChannelUtf16Test,
    ::testing::Values(Utf16Case{"LittleEndianWithMark", std::string("\xFF\xFE" "5\0\r\0\n\0", 8)},
                      Utf16Case{"BigEndianWithMark", std::string("\xFE\xFF\0" "5\0\r\0\n", 8)},
                      Utf16Case{"LittleEndianWithoutMark", std::string("1\0" "2\0 \0" "3\0\r\0\n\0", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

// A read whose last record holds more than its values is counted, with the first such record;
// rows spanning lines and rows ending exactly at a line end are not.
TEST_F(ChannelInputTest, ReadsEndingInsideARecordAreCounted) {
  kv::Channel c(file("d.dat", "1 2\n3\n4 5 6,5\n7 8 9\n1 2 3 4\n5 6\n"));
  std::vector<float> row(3);
  c.readReals(row);  // 1 2 / 3
  c.readReals(row);  // 4 5 6 and ",5" left
  c.readReals(row);  // 7 8 9
  EXPECT_EQ(c.leftovers().reads, 1);
  EXPECT_EQ(c.leftovers().firstRecord, 3);
  c.readReals(row);  // 1 2 3 and "4" left
  c.readReals(std::span<float>(row).first(2));
  EXPECT_EQ(c.leftovers().reads, 2);
  EXPECT_EQ(c.leftovers().firstRecord, 3);
  c.clearLeftovers();
  EXPECT_EQ(c.leftovers().reads, 0);
}

// Root ignores file modes; the check runs in a child without that override. Returns false when
// the child cannot drop it.
template <typename F>
bool inChildWithoutOverride(F&& check, int& status) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct data[2]{};
      if (::syscall(SYS_capget, &header, data) != 0) ::_exit(125);
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      if (::syscall(SYS_capset, &header, data) != 0) ::_exit(125);
    }
    ::_exit(check() ? 0 : 1);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return status != 125;
}

// A file that cannot be created in a folder that may not be written is refused for that reason,
// not for the "No such file" of the read-only retry.
TEST_F(ChannelInputTest, OpenFailureGivesTheFirstReason) {
  fs::create_directory(dir.path() / "locked");
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const std::string name = dir / "locked/new.ord";
  int status = 0;
  const bool ran = inChildWithoutOverride(
      [&] {
        kv::Channel c;
        return kvtest::errorOf<kv::EngineError>([&] { c.open(name); }) == name + ": cannot open: Permission denied" && !fs::exists(name);
      },
      status);
  if (!ran) GTEST_SKIP() << "cannot give up root's override of file modes here";
  EXPECT_EQ(status, 0);
}

// ---- values that no read reached ----

struct ValuesLeftCase {
  const char* name;
  std::string bytes;      // two values to read, then the rest of the file
  std::int64_t record;    // the record of the first value left, 0 for none
};

const ValuesLeftCase kValuesLeft[] = {
    {"NothingAfterTheRows", "1 2\r\n", 0},
    {"BlankLinesAndCommas", "1 2\r\n\r\n   \t\r\n , \r\n", 0},
    {"DosEndOfFileMark", "1 2\r\n\x1A", 0},
    {"LastLineWithoutLineEnd", "1 2\r\n\r\n 9", 3},
    {"AnotherRow", "1 2\r\n3 4\r\n", 2},
    // Past the buffer the channel filled: the rest of the file is looked at too.
    {"FarBehindBlankLines", "1 2\r\n" + std::string(3 << 20, ' ') + "\r\n7\r\n", 3},
};

class ChannelValuesLeftTest : public ChannelInputTest, public ::testing::WithParamInterface<ValuesLeftCase> {};

TEST_P(ChannelValuesLeftTest, NamesTheRecordOfTheFirstValueNotRead) {
  kv::Channel c(file("rows.dat", GetParam().bytes));
  float values[2];
  c.readReals(values);
  EXPECT_EQ(c.recordOfValuesLeft(), GetParam().record);
  // Looking does not move the channel.
  EXPECT_EQ(c.recordOfValuesLeft(), GetParam().record);
  EXPECT_EQ(c.recordsDone(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, ChannelValuesLeftTest, ::testing::ValuesIn(kValuesLeft),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
