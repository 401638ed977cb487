#include "platform/core/LoadedLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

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

}  // namespace
