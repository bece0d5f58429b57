// Tests of the one letter-case file lookup: the name as written, its one variant, or a refusal.
#include "file_lookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/files.h"
#include "kvtest/scratch_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

struct LookupCase {
  const char* name;
  std::vector<const char*> files;       // created in the folder
  const char* lookedUp;                 // relative to the folder
  const char* expected;                 // the path's last component
  std::vector<const char*> candidates;  // when ambiguous, sorted
};

const LookupCase kCases[] = {
    {"AsWritten", {"GOVIR.kv$"}, "GOVIR.kv$", "GOVIR.kv$", {}},
    {"OneVariant", {"GOVIR.kv$"}, "govir.KV$", "GOVIR.kv$", {}},
    {"NoVariantGivesTheNameAsWritten", {"other.dat"}, "EIGENV.KV$", "EIGENV.KV$", {}},
    {"EmptyFolder", {}, "SUCCES.KV$", "SUCCES.KV$", {}},
    {"ExactNameWinsOverVariants", {"a.dat", "A.DAT", "a.Dat"}, "a.dat", "a.dat", {}},
    {"TwoVariantsAreRefused", {"A.DAT", "a.Dat"}, "a.dat", "a.dat", {"A.DAT", "a.Dat"}},
    {"ThreeVariantsAreRefusedSorted", {"Succes.kv$", "SUCCES.KV$", "succes.kv$"}, "SUCCES.kv$", "SUCCES.kv$",
     {"SUCCES.KV$", "Succes.kv$", "succes.kv$"}},
    // Folding is ASCII only: the name is not a variant of one with another non-ASCII byte.
    {"NonAsciiIsNotFolded", {"\xC3\x89T\xC3\x89.dat"}, "\xC3\xA9t\xC3\xA9.dat", "\xC3\xA9t\xC3\xA9.dat", {}},
    {"LengthMustMatch", {"GOVIR.KV$x"}, "govir.KV$", "govir.KV$", {}},
};

class FileLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(FileLookupTest, FindsTheOneFileMeant) {
  const LookupCase& c = GetParam();
  const kvtest::ScratchDir scratch("kv-lookup");
  const fs::path dir = scratch.path();
  for (const char* f : c.files) kvtest::writeBytes(dir / f, {'x'});
  const FileLookup found = lookUpFile((dir / c.lookedUp).string());
  EXPECT_EQ(found.path, dir / c.expected);
  std::vector<fs::path> candidates;
  for (const char* f : c.candidates) candidates.push_back(dir / f);
  EXPECT_EQ(found.candidates, candidates);
  EXPECT_EQ(found.ambiguous(), !c.candidates.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLookupTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare name is looked up in the working directory and its variant comes back bare too.
TEST(FileLookup, BareNameIsLookedUpInTheWorkingDirectory) {
  const kvtest::ScratchDir scratch("kv-lookup");
  const fs::path dir = scratch.path();
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  kvtest::writeBytes("WENDULOT.kv$", {'x'});
  EXPECT_EQ(lookUpFile("WENDULOT.KV$").path, fs::path("WENDULOT.kv$"));
  kvtest::writeBytes("wendulot.kv$", {'x'});
  const FileLookup found = lookUpFile("WENDULOT.KV$");
  EXPECT_EQ(found.candidates, (std::vector<fs::path>{"WENDULOT.kv$", "wendulot.kv$"}));
  fs::current_path(before);
}

// Only the last component is matched by case; folders are taken as written, and a folder that
// does not exist gives the name as written (it then fails where it is opened).
TEST(FileLookup, FoldersAreTakenAsWritten) {
  const kvtest::ScratchDir scratch("kv-lookup");
  const fs::path dir = scratch.path();
  fs::create_directory(dir / "Data");
  kvtest::writeBytes(dir / "Data" / "sites.dat", {'x'});
  EXPECT_EQ(lookUpFile((dir / "data" / "SITES.DAT").string()).path, dir / "data" / "SITES.DAT");
  EXPECT_EQ(lookUpFile((dir / "Data" / "SITES.DAT").string()).path, dir / "Data" / "sites.dat");
  EXPECT_EQ(lookUpFile((dir / "Data" / "").string()).path, dir / "Data" / "");
  EXPECT_EQ(lookUpFile("").path, fs::path());
}

// A symbolic link of the exact name is used even when its target is missing, so that a writer
// decides what to do with it rather than the lookup picking a variant behind it.
TEST(FileLookup, DanglingLinkOfTheExactNameIsUsed) {
  const kvtest::ScratchDir scratch("kv-lookup");
  const fs::path dir = scratch.path();
  fs::create_symlink(dir / "absent", dir / "Velku.Ini");
  kvtest::writeBytes(dir / "VELKU.INI", {'x'});
  EXPECT_EQ(lookUpFile((dir / "Velku.Ini").string()).path, dir / "Velku.Ini");
  EXPECT_FALSE(lookUpFile((dir / "Velku.Ini").string()).ambiguous());
}

TEST(FileLookup, EqualIgnoringCaseFoldsAsciiLettersOnly) {
  EXPECT_TRUE(equalIgnoringCase("govir.KV$", "GOVIR.kv$"));
  EXPECT_TRUE(equalIgnoringCase("", ""));
  EXPECT_FALSE(equalIgnoringCase("govir.KV$", "govir.KV"));
  EXPECT_FALSE(equalIgnoringCase("@", "`"));  // the neighbours of 'A' and 'a' stay apart
  EXPECT_FALSE(equalIgnoringCase("[", "{"));
  EXPECT_FALSE(equalIgnoringCase("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
}  // namespace kv
