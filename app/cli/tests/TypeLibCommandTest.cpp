#include "app/cli/tests/RunCli.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

std::string Fixture(const char* name) {
    return lumora::test::TestData(std::filesystem::path("typelib") / name).string();
}

TEST(TypeLibCommand, DumpPrintsTheLibrary) {
    const Result r = RunCli({"typelib", "--dump", Fixture("fixtures64.dll") + "\\2"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("library Imports\n"), std::string::npos);
    EXPECT_NE(r.out.find("interface IDerived : IDual {"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(TypeLibCommand, UnreadableLibraryFailsWithTheHresultAndItsMessage) {
    const Result missing = RunCli({"typelib", "--dump", Fixture("missing.tlb")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("0x80029C4A Error loading type library/DLL."), std::string::npos) << missing.err;
    const Result sltg = RunCli({"typelib", "--dump", Fixture("sltg.tlb")});
    EXPECT_EQ(sltg.code, 1);
    EXPECT_NE(sltg.err.find("0x80028019 Old format or invalid type library."), std::string::npos) << sltg.err;
    EXPECT_TRUE(sltg.out.empty());
}

TEST(TypeLibCommand, NeedsAFile) {
    EXPECT_EQ(RunCli({"typelib", "--dump"}).code, 2);
    EXPECT_EQ(RunCli({"typelib"}).code, 2);
}

}  // namespace
