#pragma once
// Where the tests find their inputs and put their outputs. Each works outside
// CTest too: without LUMORA_SOURCE_DIR and LUMORA_BINARY_DIR the trees the
// tests were built from and in are used.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumora::test {

// The source tree: LUMORA_SOURCE_DIR when set, else the one built from.
std::filesystem::path SourceFolder();
// A committed fixture: testdata/<relative> of the source tree.
std::filesystem::path TestData(const std::filesystem::path& relative);

// The build tree: LUMORA_BINARY_DIR when set, else the one built in.
std::filesystem::path BinaryFolder();
// A fresh, empty folder test-output/<relative> of the build tree.
std::filesystem::path OutputFolder(const std::filesystem::path& relative);

// The cache of real-world inputs that scripts/fetch-samples.sh fills:
// LUMORA_SAMPLES when set and not empty, else ~/.cache/lumora-samples.
// Nothing when LUMORA_SAMPLES is "off": the tests that need them skip.
std::optional<std::filesystem::path> SamplesFolder();
// The files of a fetched package, or nothing when the samples are off or the
// package was not fetched (its download had not completed).
std::optional<std::filesystem::path> SamplePackage(std::string_view package);
// Why `what` is not there, for a skipped test: samples off, or how to fetch them.
std::string MissingSample(std::string_view what);

}  // namespace lumora::test
