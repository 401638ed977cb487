/*
 * Looks up functions in shared libraries by file name or path and checks the address found or the
 * error message. The C maths library serves as the sample: it is used under its own name, and
 * copies of it, one cut short and one whole, are loaded by path.
 */
#include "platform/core/LoadedLibrary.h"

#include "testsupport/TestPaths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Asks the loader which file the cbrt already in this process came from, so no library path has to
// be assumed.
fs::path FileOfLibm() {
    Dl_info info{};
    EXPECT_NE(dladdr(dlsym(RTLD_DEFAULT, "cbrt"), &info), 0);
    return info.dli_fname;
}

TEST(LoadedLibrary, FindsAFunctionOfALibraryByItsFileName) {
    const auto cube = lumora::FindLibraryFunction<double(double)>("libm.so.6", "cbrt");
    ASSERT_TRUE(cube) << cube.GetError().message;
    EXPECT_DOUBLE_EQ((*cube)(27.0), 3.0);
    // A second look finds the library already loaded.
    const auto again = lumora::FindLibrarySymbol("libm.so.6", "cbrt");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, reinterpret_cast<void*>(*cube));
}

TEST(LoadedLibrary, AMissingLibraryOrSymbolGivesTheLoadersReason) {
    const auto noLibrary = lumora::FindLibrarySymbol("libLumoraNoSuchModule.so", "Entry");
    ASSERT_FALSE(noLibrary);
    EXPECT_EQ(noLibrary.GetError().message,
              "libLumoraNoSuchModule.so: cannot open shared object file: No such file or directory");
    const auto noSymbol = lumora::FindLibraryFunction<void()>("libm.so.6", "LumoraNoSuchEntry");
    ASSERT_FALSE(noSymbol);
    EXPECT_THAT(noSymbol.GetError().message, HasSubstr("undefined symbol: LumoraNoSuchEntry"));
}

// The loader would wait for a writer on a pipe and fault on a file cut short: both are refused first.
TEST(LoadedLibrary, APipeOrALibraryCutShortIsRefusedBeforeTheLoaderSeesIt) {
    const fs::path folder = lumora::test::OutputFolder("loaded-library");
    const fs::path cut = folder / "libcut.so";
    fs::copy_file(FileOfLibm(), cut);
    // 4096 bytes keep the ELF header, so the file still looks like a library at its start while
    // the rest of what it describes is gone.
    fs::resize_file(cut, 4096);
    const auto fromCut = lumora::FindLibrarySymbol(cut.c_str(), "cbrt");
    ASSERT_FALSE(fromCut);
    EXPECT_EQ(fromCut.GetError().message, cut.string() + ": the library file is cut short (4096 bytes)");

    const fs::path pipe = folder / "libpipe.so";
    // Nobody opens the pipe for writing, so a loader that got to it would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto fromPipe = lumora::FindLibrarySymbol(pipe.c_str(), "cbrt");
    ASSERT_FALSE(fromPipe);
    EXPECT_THAT(fromPipe.GetError().message, HasSubstr("not a regular file"));

    // Whole, the same file loads.
    const fs::path whole = folder / "libwhole.so";
    // The counterpart to the cut copy: it shows that neither the copying nor the folder caused the
    // refusal.
    fs::copy_file(FileOfLibm(), whole);
    EXPECT_TRUE(lumora::FindLibrarySymbol(whole.c_str(), "cbrt"));
}

}  // namespace
